# Preprocesses PROBE with -H and fails when it reaches one of the standard headers below, printing
# the chain of includes that led there. Run by the test assertion_header_reach (CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)

set(costly algorithm atomic chrono complex condition_variable deque iostream istream memory mutex
    optional ostream regex sstream stdexcept thread)

execute_process(COMMAND ${COMPILER} -std=c++20 -I${ROOT} -H -E ${PROBE} -o /dev/null
                ERROR_VARIABLE trace RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "preprocessing ${PROBE} failed:\n${trace}")
endif()

# -H prints one line per opened header: as many dots as its include depth, a blank, its path.
string(REPLACE "\n" ";" lines "${trace}")
set(chain)
set(found)
set(inside_costly FALSE)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(\\.+) (.+)$")
    continue()
  endif()
  string(LENGTH "${CMAKE_MATCH_1}" depth)
  set(path "${CMAKE_MATCH_2}")
  if(inside_costly AND depth LESS_EQUAL costly_depth)
    set(inside_costly FALSE)
  endif()
  math(EXPR keep "${depth} - 1")
  list(LENGTH chain size)
  while(size GREATER keep)
    list(REMOVE_AT chain -1)
    list(LENGTH chain size)
  endwhile()
  list(APPEND chain "${path}")
  get_filename_component(name "${path}" NAME)
  # Only the first costly header of a chain is named: what it includes in turn comes with it.
  if(name IN_LIST costly AND path MATCHES "/c\\+\\+/" AND NOT inside_costly)
    list(JOIN chain "\n  -> " shown)
    string(APPEND found "\n  ${shown}")
    set(costly_depth ${depth})
    set(inside_costly TRUE)
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "assert/assert.h or harness/registry.h reaches costly standard headers:"
                      "${found}")
endif()
