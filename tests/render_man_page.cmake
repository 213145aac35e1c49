# cmake -DGROFF=... -DPAGE=... -P render_man_page.cmake
# Renders the manual page with every groff warning on; any warning, or a
# page that renders to too little, fails.
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -ww -b -P-cbou ${PAGE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE page
  ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION "THE DUMP TEXT" "EXIT STATUS" FILES WINDOWS EXAMPLES)
  string(FIND "${page}" "\n${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} renders without a ${section} section")
  endif()
endforeach()
