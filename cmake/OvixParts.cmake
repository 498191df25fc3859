# What a configure makes, what it leaves out and why, printed at its end. A part that is switched
# on but cannot be made (a tool, library or package missing) stops the configure right after the
# summary, so `make run` and `make test` never go ahead without it.

# ovix_part(<name> <state> [<why>...]): state is BUILT, OFF (switched off) or MISSING (switched
# on, but something it needs is not there).
function(ovix_part name state)
  string(JOIN " " why ${ARGN})
  string(LENGTH "${name}" length)
  set(padded "${name}")
  foreach(i RANGE ${length} 30)
    string(APPEND padded " ")
  endforeach()
  if(state STREQUAL "BUILT")
    set(line "${padded}yes")
  elseif(state STREQUAL "OFF")
    set(line "${padded}no: ${why}")
  elseif(state STREQUAL "MISSING")
    set(line "${padded}MISSING: ${why}")
    set_property(GLOBAL APPEND PROPERTY OVIX_MISSING_PARTS "${name}")
  else()
    message(FATAL_ERROR "ovix_part(${name}): unknown state ${state}")
  endif()
  if(why AND state STREQUAL "BUILT")
    string(APPEND line " (${why})")
  endif()
  get_property(lines GLOBAL PROPERTY OVIX_PART_LINES)
  set_property(GLOBAL PROPERTY OVIX_PART_LINES "${lines}${line}\n")
endfunction()

# Prints the summary; fails when a part that is switched on is missing something.
function(ovix_report_parts)
  get_property(lines GLOBAL PROPERTY OVIX_PART_LINES)
  message(STATUS "")
  message(STATUS "OVIX_Browser ${PROJECT_VERSION}, ${CMAKE_BUILD_TYPE} build in ${PROJECT_BINARY_DIR}:")
  string(REGEX REPLACE "\n$" "" lines "${lines}")
  string(REPLACE "\n" ";" line_list "${lines}")
  foreach(line IN LISTS line_list)
    message(STATUS "  ${line}")
  endforeach()
  message(STATUS "")
  get_property(missing GLOBAL PROPERTY OVIX_MISSING_PARTS)
  if(missing)
    string(JOIN ", " names ${missing})
    message(FATAL_ERROR "Cannot build: ${names}. Install what is named above (scripts/setup.sh "
                        "installs everything) or switch the part off.")
  endif()
endfunction()
