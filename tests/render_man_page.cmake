# cmake -DGROFF=... -DMANDOC=... -DPAGE=... -P render_man_page.cmake
# Renders the manual page with every groff warning on and checks it with
# mandoc's linter; any warning, or a page without its sections, fails.
foreach(check "${GROFF};-man;-ww;-z" "${MANDOC};-Tlint")
  execute_process(
    COMMAND ${check} ${PAGE}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${check} on ${PAGE} (status ${status}):\n${out}${warnings}")
  endif()
endforeach()
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -ww -b -P-cbou ${PAGE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE page
  ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "THE DUMP TEXT" "EXIT STATUS" ENVIRONMENT FILES WINDOWS
                EXAMPLES "SEE ALSO")
  string(FIND "${page}" "\n${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} renders without a ${section} section")
  endif()
endforeach()
# The exchange names are never hyphenated: at any width the page shows each
# of them whole as often as the source holds it.
file(READ ${PAGE} source)
foreach(name jputhexdump jgethexdump)
  string(REGEX MATCHALL "${name}\\.txt" in_source "${source}")
  list(LENGTH in_source expected)
  foreach(width 40 50 78)
    # Narrow lines may be too full to adjust; that is no fault of the page.
    execute_process(COMMAND ${GROFF} -man -Tutf8 -rLL=${width}n -P-cbou ${PAGE} OUTPUT_VARIABLE narrow ERROR_QUIET)
    string(REGEX MATCHALL "${name}\\.txt" shown "${narrow}")
    list(LENGTH shown count)
    if(NOT count EQUAL expected)
      message(FATAL_ERROR "${PAGE} at ${width} columns shows ${name}.txt whole ${count} times of ${expected}")
    endif()
  endforeach()
endforeach()
# The date in the form that needs no locale to read.
file(STRINGS ${PAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "^\\.TH HEXNOTE 1 [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] ")
  message(FATAL_ERROR "${PAGE}: the date of ${title} is not YYYY-MM-DD")
endif()
