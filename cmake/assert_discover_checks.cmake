# assert_discover_checks(<target> [LABELS label...] [TIMEOUT seconds] [EXTRA_ARGS arg...]
#                        [TEST_PREFIX prefix])
#
# Adds one CTest test per entry of the check executable <target> (check, example or benchmark):
# after each build of <target>, a step runs `<target> -test.list .` and writes the tests into a
# file that CTest includes, so the list follows the checks without a reconfigure. Each test runs
# `<target> -test.run ^<name>$ -test.bench ^<name>$ <EXTRA_ARGS...>` in the binary directory of
# the caller's CMakeLists.txt: the entry of that name, whichever kind it is (a benchmark runs
# once). It is named <prefix><name>, the prefix being "<target>." unless TEST_PREFIX gives another
# (TEST_PREFIX "" for the bare names), so that two executables with a check of one name make two
# tests; each gets the LABELS and TIMEOUT given, and a check that skips (its "--- SKIP: <name>"
# line) shows as skipped. A listing that fails fails the build.
#
# Shipped with the package: included by its top level and by its installed config
# (assertConfig.cmake). Single-configuration generators only.
include_guard(GLOBAL)

function(assert_discover_checks target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;TEST_PREFIX" "LABELS;EXTRA_ARGS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "assert_discover_checks: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "assert_discover_checks: ${target} is not a target")
  endif()
  if(DEFINED arg_TIMEOUT AND NOT arg_TIMEOUT MATCHES "^[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "assert_discover_checks: TIMEOUT must be a number of seconds, not "
                        "\"${arg_TIMEOUT}\"")
  endif()

  # The test that stands for the checks until the target is built.
  set(not_built "${arg_TEST_PREFIX}${target}_NOT_BUILT")
  if(NOT DEFINED arg_TEST_PREFIX AND NOT "TEST_PREFIX" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    set(arg_TEST_PREFIX "${target}.")
    set(not_built "${target}.NOT_BUILT")
  endif()

  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(include_file "${base}_checks_include.cmake")
  set(tests_file "${base}_checks.cmake")
  # The step gets its lists joined by the ASCII unit separator, since a ';' in a -D value
  # would split the command line.
  string(ASCII 31 separator)
  string(REPLACE ";" "${separator}" labels "${arg_LABELS}")
  string(REPLACE ";" "${separator}" extra_args "${arg_EXTRA_ARGS}")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${tests_file}"
    COMMAND "${CMAKE_COMMAND}" -D "ASSERT_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "ASSERT_WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -D "ASSERT_TESTS_FILE=${tests_file}" -D "ASSERT_TEST_PREFIX=${arg_TEST_PREFIX}"
            -D "ASSERT_LABELS=${labels}" -D "ASSERT_TIMEOUT=${arg_TIMEOUT}"
            -D "ASSERT_EXTRA_ARGS=${extra_args}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/assert_discover_checks_run.cmake"
    COMMENT "Listing the checks of ${target}"
    VERBATIM)

  # Until the target is built there are no tests to include: one that fails says so.
  file(WRITE "${include_file}"
       "if(EXISTS [==[${tests_file}]==])\n"
       "  include([==[${tests_file}]==])\n"
       "else()\n"
       "  add_test([==[${not_built}]==] [==[${target}_NOT_BUILT]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
