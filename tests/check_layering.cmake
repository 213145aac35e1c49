# Fails when a file of a layer includes a header of a layer it may not use:
# dump/ its own headers, the standard library's and the compiler's SSE2
# intrinsics only (no platform header such as <windows.h> or <sys/stat.h>),
# system/ nothing of dump/ or app/.
# Run as cmake -DSOURCE=<src folder> -P check_layering.cmake.
set(forbidden_dump "system/|app/")
set(forbidden_system "dump/|app/")
set(found "")
foreach(layer dump system)
  file(GLOB files "${SOURCE}/${layer}/*.h" "${SOURCE}/${layer}/*.cpp" "${SOURCE}/${layer}/*.in")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      if(line MATCHES "\"(${forbidden_${layer}})")
        string(APPEND found "\n  ${file}: ${line}")
      endif()
    endforeach()
    if(layer STREQUAL "dump")
      file(STRINGS "${file}" system_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
      foreach(line ${system_includes})
        # The processor's SSE2 intrinsics are the compiler's, no platform's.
        if(NOT line MATCHES "<[a-z_]+>" AND NOT line MATCHES "<emmintrin.h>")
          string(APPEND found "\n  ${file}: ${line}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that go the wrong way:${found}")
endif()
