# The build step of assert_discover_checks (assert_discover_checks.cmake), run with cmake -P: lists
# the checks of ASSERT_EXECUTABLE and writes one add_test per check into ASSERT_TESTS_FILE.
# ASSERT_LABELS and ASSERT_EXTRA_ARGS come as lists joined by the ASCII unit separator.
cmake_minimum_required(VERSION 3.25)

string(ASCII 31 separator)
string(REPLACE "${separator}" ";" labels "${ASSERT_LABELS}")
string(REPLACE "${separator}" ";" extra_args "${ASSERT_EXTRA_ARGS}")

execute_process(
  COMMAND "${ASSERT_EXECUTABLE}" -test.list .
  WORKING_DIRECTORY "${ASSERT_WORKING_DIRECTORY}"
  TIMEOUT 60
  RESULT_VARIABLE status
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT status STREQUAL "0")
  file(REMOVE "${ASSERT_TESTS_FILE}")
  message(FATAL_ERROR "listing the checks of ${ASSERT_EXECUTABLE} failed (${status}):\n"
                      "${listing}${errors}")
endif()

# Bracket arguments quote any text that does not hold their closing bracket.
function(quote out text)
  set(equals "==")
  while(text MATCHES "]${equals}]")
    string(APPEND equals "=")
  endwhile()
  set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

quote(executable "${ASSERT_EXECUTABLE}")
quote(working_directory "${ASSERT_WORKING_DIRECTORY}")
set(arguments)
foreach(arg IN LISTS extra_args)
  quote(quoted "${arg}")
  string(APPEND arguments " ${quoted}")
endforeach()
set(properties " WORKING_DIRECTORY ${working_directory}")
if(labels)
  quote(quoted "${labels}")
  string(APPEND properties " LABELS ${quoted}")
endif()
if(NOT ASSERT_TIMEOUT STREQUAL "")
  string(APPEND properties " TIMEOUT ${ASSERT_TIMEOUT}")
endif()

set(script "# Written by assert_discover_checks from `${ASSERT_EXECUTABLE} -test.list .`.\n")
string(REPLACE "\n" ";" names "${listing}")
foreach(name IN LISTS names)
  if(name STREQUAL "")
    continue()
  endif()
  # -test.run and -test.bench take a pattern: the name's own metacharacters match themselves. The
  # listing does not say which kind an entry is: -test.run selects it if it is a check or an
  # example, -test.bench if it is a benchmark, which -test.run never selects.
  string(REGEX REPLACE "([][\\\\.+*?(){}|^$])" "\\\\\\1" pattern "${name}")
  quote(test "${ASSERT_TEST_PREFIX}${name}")
  # A check that skipped prints its result line; a failing one's skipped subtests are indented.
  quote(skipped "(^|\n)--- SKIP: ${pattern} [(]")
  quote(pattern "^${pattern}$")
  string(APPEND script
         "add_test(${test} ${executable} -test.run ${pattern} -test.bench ${pattern}${arguments})\n"
         "set_tests_properties(${test} PROPERTIES${properties}"
         " SKIP_REGULAR_EXPRESSION ${skipped})\n")
endforeach()
file(WRITE "${ASSERT_TESTS_FILE}" "${script}")
