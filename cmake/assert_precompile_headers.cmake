# assert_precompile_headers(<target> [HEADERS header...] [REUSE_FROM other-target])
#
# Gives the test target <target> a precompiled header of the package: assert/assert.h and
# harness/registry.h, the two headers a file of checks includes, and any HEADERS given (written as
# for target_precompile_headers: "<vector>", "my/fixture.h"). Every C++ file of <target> then
# starts from the compiled header instead of reading and instantiating the package's headers
# anew. With REUSE_FROM, <target> uses the precompiled header of another target given this call,
# built with the same flags, instead of compiling one of its own.
#
# <target> must link assert::assert (or assert::main), whose include paths the header is compiled
# with. Shipped with the package: included by its top level and by its installed config
# (assertConfig.cmake).
include_guard(GLOBAL)

function(assert_precompile_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "REUSE_FROM" "HEADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "assert_precompile_headers: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "assert_precompile_headers: ${target} is not a target")
  endif()
  if(DEFINED arg_REUSE_FROM)
    if(arg_HEADERS)
      message(FATAL_ERROR "assert_precompile_headers: REUSE_FROM takes the headers of "
                          "${arg_REUSE_FROM}; give HEADERS there")
    endif()
    if(NOT TARGET ${arg_REUSE_FROM})
      message(FATAL_ERROR "assert_precompile_headers: ${arg_REUSE_FROM} is not a target")
    endif()
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
    return()
  endif()
  target_precompile_headers(${target} PRIVATE "<assert/assert.h>" "<harness/registry.h>"
                            ${arg_HEADERS})
endfunction()
