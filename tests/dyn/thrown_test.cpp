// TypeName and DescribeThrown: C++ type names as code writes them, and what a report can show of
// an exception of any type.
#include "dyn/thrown.h"

#include <gtest/gtest.h>

#include <ios>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "dyn/panic.h"

namespace {

// Neither derives from std::exception nor is a basic type or string, so DescribeThrown can report
// its type name and nothing else.
struct Jam {
  int width;
};

TEST(TypeName, AsCodeWritesIt) {
  struct Case {
    // A reference because std::type_info cannot be copied. The objects typeid refers to last until
    // the program ends, so keeping references in the table is fine.
    const std::type_info& type;
    const char* name;
  };
  const std::vector<Case> cases = {
      {typeid(std::runtime_error), "std::runtime_error"},
      {typeid(int), "int"},
      {typeid(const char*), "char const*"},
      {typeid(std::string), "std::string"},
      {typeid(std::ios_base::failure), "std::ios_base::failure"},  // an ABI tag in the mangled name
      {typeid(Jam), "(anonymous namespace)::Jam"},
  };
  for (const Case& c : cases) EXPECT_EQ(dyn::TypeName(c.type), c.name);
}

TEST(DescribeThrown, TheTypeAndWhatThereIsToShow) {
  struct Case {
    const char* name;
    std::exception_ptr e;
    dyn::Thrown want;
  };
  std::exception_ptr panic;
  try {
    dyn::Panic(dyn::Value("boom"));
  } catch (...) {
    // The exception_ptr keeps the thrown object alive after the handler ends, so the table below
    // can use it.
    panic = std::current_exception();
  }
  // Each expected result lists type, panic, what and value in that order. An ordinary exception
  // fills what, a thrown number or text fills value, and a panic fills both: the message "panic:
  // boom" and the bare "boom". A null pointer gives an empty type and no texts.
  const std::vector<Case> cases = {
      {"a std::exception",
       std::make_exception_ptr(std::out_of_range("no shelf")),
       {"std::out_of_range", false, "no shelf", std::nullopt}},
      {"a panic", panic, {"dyn::PanicError", true, "panic: boom", "boom"}},
      {"an int", std::make_exception_ptr(5), {"int", false, std::nullopt, "5"}},
      {"a double", std::make_exception_ptr(2.5), {"double", false, std::nullopt, "2.5"}},
      {"a std::string",
       std::make_exception_ptr(std::string("text")),
       {"std::string", false, std::nullopt, "text"}},
      {"a C string", std::make_exception_ptr("out"), {"char const*", false, std::nullopt, "out"}},
      {"a class that is no exception",
       std::make_exception_ptr(Jam{3}),
       {"(anonymous namespace)::Jam", false, std::nullopt, std::nullopt}},
      {"nothing", nullptr, {"", false, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dyn::Thrown got = dyn::DescribeThrown(c.e);
    EXPECT_EQ(got.type, c.want.type);
    EXPECT_EQ(got.panic, c.want.panic);
    EXPECT_EQ(got.what, c.want.what);
    EXPECT_EQ(got.value, c.want.value);
  }
}

}  // namespace
