# Run by cpack once the files are in place and before they are packed:
# strips the program as Debian's own packages are stripped, its symbols and
# the .comment and .note sections the compiler and linker leave.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/hexnote")
if(NOT programs)
  message(FATAL_ERROR "no bin/hexnote under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program ${programs})
  execute_process(
    COMMAND ${CPACK_HEXNOTE_STRIP} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_HEXNOTE_STRIP} failed on ${program}")
  endif()
endforeach()
