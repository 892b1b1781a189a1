# clang 14 with libstdc++ 12 has no std::source_location. Unless the compiler has it (or the
# project's own fallback has made it unneeded), the fuzz build force-includes a small one.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_cxx_source_compiles("
#include <source_location>
int main() { return static_cast<int>(std::source_location::current().line()); }"
  ASSERT_HAS_SOURCE_LOCATION)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ASSERT_HAS_SOURCE_LOCATION)
  add_compile_options(-include ${PROJECT_SOURCE_DIR}/fuzz/source_location_shim.h)
endif()
