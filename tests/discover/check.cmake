# Runs the tests assert_discover_checks made for discover_fixture (in DIR, with CTEST) and checks
# that each is named <target>.<name>, passes, and runs the entry it names and no other.
execute_process(COMMAND ${CTEST} -L "^discover-fixture$" -V WORKING_DIRECTORY ${DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the discovered tests failed (${status}):\n${out}")
endif()
string(REGEX MATCHALL "ran [A-Za-z]+" runs "${out}")
foreach(name TestSum BenchmarkSum ExampleSum)
  if(NOT out MATCHES "Start +([0-9]+): discover_fixture\\.${name}\n")
    message(FATAL_ERROR "no test discover_fixture.${name}:\n${out}")
  endif()
  # ctest -V leads each line a test prints with the test's number.
  if(NOT out MATCHES "\n${CMAKE_MATCH_1}: ran ${name}\n")
    message(FATAL_ERROR "the test discover_fixture.${name} did not run ${name}:\n${out}")
  endif()
  list(REMOVE_ITEM runs "ran ${name}")
endforeach()
if(runs)
  message(FATAL_ERROR "entries ran by tests not their own (${runs}):\n${out}")
endif()
