/*
 * Checks two readers of demangled C++ names: LastNamePart, which gives a function's own
 * unqualified name, and InNamespace, which tells whether the function lies in a given namespace.
 * Each has a table of names with expected answers and a loop that compares them. The names carry
 * return types, template arguments, parameter lists and clone suffixes, whose own colons and
 * brackets must not be mistaken for the function's scope. A last test feeds LastNamePart very deep
 * nesting.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "callstack/callstack.h"

namespace {

struct NameCase {
  std::string_view name;
  // Template arguments and parameters are dropped, but a lambda or an operator keeps its spelling:
  // "bool ns::Y::operator<< <int>(int)" gives "operator<<", not "operator" or "operator<". It is
  // empty where no name can be found, as for "::" or "((((".
  std::string_view lastPart;
};

// Demangler output as g++ 12 prints it, then names that are cut off or malformed.
constexpr NameCase kNames[] = {
    {"assert::TestEqual(harness::T&)", "TestEqual"},
    {"ns::Foo<int>::bar<x::y>(int) const", "bar"},
    {"assert::TestX(harness::T&)::{lambda()#1}::operator()() const", "operator()"},
    {"ns::f()::{lambda(int)#2}::operator()(int) const::{lambda()#1}::operator()() const",
     "operator()"},
    {"ns::f()::{lambda()#1}", "{lambda()#1}"},
    {"ns::f()::Local::run()", "run"},
    {"ns::(anonymous namespace)::f()", "f"},
    {"(anonymous namespace)::Widget::run() const &&", "run"},
    {"main", "main"},
    {"ns::counter", "counter"},
    {"ns::Widget::Widget(int)", "Widget"},
    {"ns::Widget<int>::~Widget()", "~Widget"},
    {"int ns::f<int>(int)", "f"},
    {"std::vector<int, std::allocator<int> > ns::make<std::less<void> >(std::function<bool (int, "
     "int)>)",
     "make"},
    {"void (*ns::g<int>())()", "g"},
    {"int (&ns::table<2>())[3]", "table"},
    {"decltype ({parm#1}+{parm#2}) ns::add<int, long>(int, long)", "add"},
    {"decltype ({parm#1}->x) ns::h<ns::P*>(ns::P*)", "h"},
    {"ns::tag[abi:cxx11]()", "tag"},
    {"int ns::f<int>(int) [clone .cold]", "f"},
    {"ns::run() [clone .constprop.0] [clone .isra.0]", "run"},
    {"non-virtual thunk to ns::X::f()", "f"},
    {"std::_Function_handler<void (), assert::TestX(harness::T&)::{lambda()#1}>::_M_invoke(std::_"
     "Any_data const&)",
     "_M_invoke"},
    {"ns::X::operator<(ns::X const&) const", "operator<"},
    {"bool ns::X::operator< <int>(int) const", "operator<"},
    {"bool ns::Y::operator<< <int>(int)", "operator<<"},
    {"ns::X::operator>>=(int)", "operator>>="},
    {"ns::X::operator<=>(ns::X const&) const", "operator<=>"},
    {"ns::X::operator->()", "operator->"},
    {"ns::X::operator->*(int ns::X::*)", "operator->*"},
    {"ns::X::operator()(int)", "operator()"},
    {"ns::X::operator[](unsigned long)", "operator[]"},
    {"ns::X::operator,(int)", "operator,"},
    {"ns::X::operator bool() const", "operator bool"},
    {"ns::X::operator std::vector<int, std::allocator<int> >() const",
     "operator std::vector<int, std::allocator<int> >"},
    {"operator new[](unsigned long)", "operator new[]"},
    {"operator delete(void*, unsigned long)", "operator delete"},
    {"operator\"\" _km(unsigned long long)", "operator\"\" _km"},
    {"ns::apply<&ns::X::operator<, 2>(int)", "apply"},
    {"ns::apply<&ns::X::operator>, 2>::run(int)", "run"},
    {"ns::cmp<(1)<(2)>::run()", "run"},
    {"", ""},
    {"::", ""},
    {"ns::f(", "f"},
    {"ns::f<int", "f"},
    {"a::b>(c)", "b"},
    {")>]}", ""},
    {"((((", ""},
    {"(*)", ""},
    {"operator", "operator"},
};

TEST(LastNamePartTest, Table) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(callstack::LastNamePart(c.name), c.lastPart) << c.name;
  }
}

struct NamespaceCase {
  std::string_view name;
  // A path from the outermost namespace down: "dyn" and "dyn::internal" both hold
  // dyn::internal::Rep::copy, but "internal" alone does not. The empty path holds nothing.
  std::string_view ns;
  bool inside;
};

// Several names appear twice with different namespaces to pin both sides of a rule: user::make
// returning a dyn::Value is inside "user" and not inside "dyn".
constexpr NamespaceCase kNamespaces[] = {
    {"dyn::Panic(dyn::Value)", "dyn", true},
    {"dyn::internal::Rep::copy(void*, void const*)", "dyn", true},
    {"dyn::internal::Rep::copy(void*, void const*)", "dyn::internal", true},
    {"dyn::internal::Rep::copy(void*, void const*)", "internal", false},
    {"harness::detail::(anonymous namespace)::runEntry(harness::T&)", "harness", true},
    {"(anonymous namespace)::f()", "harness", false},
    // The return type is not the function's scope, either way round.
    {"void dyn::RunWithGuard<int>(int)", "dyn", true},
    {"dyn::Value user::make<int>(int)", "dyn", false},
    {"dyn::Value user::make<int>(int)", "user", true},
    {"void (*dyn::g<int>())()", "dyn", true},
    {"decltype ({parm#1}+{parm#2}) dyn::add<int, long>(int, long)", "dyn", true},
    {"non-virtual thunk to harness::T::Errorf(dyn::Format const&)", "harness", true},
    // Names in template arguments or parameters do not make the function theirs.
    {"std::_Function_handler<void (), dyn::Guard>::_M_invoke(std::_Any_data const&)", "dyn", false},
    {"std::function<void (harness::T&)>::operator()(harness::T&) const", "harness", false},
    {"std::function<void (harness::T&)>::operator()(harness::T&) const", "std", true},
    // A lambda inside a function of the namespace is inside it; a bare inlined name is not.
    {"dyn::f()::{lambda()#1}::operator()() const", "dyn", true},
    {"operator()", "dyn", false},
    // Only whole namespace names count.
    {"dynamic::f()", "dyn", false},
    {"dyn()", "dyn", false},
    {"dyn", "dyn", false},
    {"dyn::f()", "", false},
    {"", "dyn", false},
};

TEST(InNamespaceTest, Table) {
  for (const NamespaceCase& c : kNamespaces) {
    // Prints the namespace too, since the name alone does not identify a row.
    EXPECT_EQ(callstack::InNamespace(c.name, c.ns), c.inside) << c.name << " in " << c.ns;
  }
}

// A reader that called itself for each bracket would need a stack frame per level, and inputs this
// deep could exhaust the stack.
TEST(LastNamePartTest, DeepNestingNeitherCrashesNorRecurses) {
  std::string declarator = "void ns::f()";  // a function returning pointers to functions, nested
  // Cuts the leading "void " (five characters) and wraps the rest, so the first round gives "void
  // (*ns::f())()". Each result starts with "void " again, which keeps the cut right in the next
  // round.
  for (int i = 0; i < 2000; ++i) declarator = "void (*" + declarator.substr(5) + ")()";
  EXPECT_EQ(callstack::LastNamePart(declarator), "f");
  EXPECT_EQ(callstack::LastNamePart(std::string(100000, '(')), "");
  // The template list never closes, so the name in front of it is the answer, as for "ns::f<int"
  // in the table.
  EXPECT_EQ(callstack::LastNamePart("ns::f" + std::string(100000, '<') + "(int)"), "f");
}

}  // namespace
