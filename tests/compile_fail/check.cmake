# Compiles SOURCE, which must not compile, and checks the compiler's report: its first error line
# holds ERROR, the report names NAMED (g++ in a note, clang in the error line), and it is short:
# fewer than 10 lines from g++, not counting the chain of headers that included the one the
# error stands in (which says where the header came from, not what is wrong); from clang, which
# follows each diagnostic with the source line and a caret, fewer than 10 diagnostics.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${COMPILER} -std=c++20 -fsyntax-only -I${ROOT} ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE report OUTPUT_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled, but must not")
endif()
string(REGEX MATCH "[^\n]*error:[^\n]*" first "${report}")
string(FIND "${first}" "${ERROR}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "first error line:\n${first}\nwant it to contain:\n${ERROR}\n\n${report}")
endif()
string(FIND "${report}" "${NAMED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no line contains:\n${NAMED}\n\n${report}")
endif()
if(COMPILER_ID MATCHES "Clang")
  string(REGEX MATCHALL "[^\n]*: (error|warning|note): " lines "${report}")
else()
  string(REGEX REPLACE "(In file included from|                 from) [^\n]*\n" "" counted
                       "${report}")
  string(REGEX MATCHALL "\n" lines "${counted}")
endif()
list(LENGTH lines count)
if(count GREATER_EQUAL 10)
  message(FATAL_ERROR "${count} lines of errors, want fewer than 10:\n${report}")
endif()
