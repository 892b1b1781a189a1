#include "dyn/thrown.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "dyn/format.h"
#include "dyn/panic.h"

namespace dyn {

namespace {

void eraseAll(std::string& text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

// The value of a thrown object of exactly type T, when that is the thrown type.
template <class T>
bool printedAs(const std::exception_ptr& e, const std::type_info& thrown, std::string& out) {
  if (thrown != typeid(T)) return false;
  try {
    std::rethrow_exception(e);
  } catch (std::conditional_t<std::is_pointer_v<T>, T, const T&> x) {
    // A pointer is caught by value: clang reads a reference to a caught pointer differently from
    // g++'s runtime.
    out = Sprintf("%v", Value(x));
  } catch (...) {
  }
  return true;
}

// The types whose thrown values the report prints: those the formatter prints by themselves.
template <class... T>
std::optional<std::string> printedValue(const std::exception_ptr& e, const std::type_info& thrown) {
  std::string out;
  if ((printedAs<T>(e, thrown, out) || ...)) return out;
  return std::nullopt;
}

}  // namespace

std::string TypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "std::string";
  if (type == typeid(std::string_view)) return "std::string_view";
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  eraseAll(name, "__cxx11::");
  eraseAll(name, "[abi:cxx11]");
  return name;
}

Thrown DescribeThrown(const std::exception_ptr& e) {
  Thrown d;
  if (!e) return d;
  const std::type_info* type = e.__cxa_exception_type();
  if (type != nullptr) d.type = TypeName(*type);
  try {
    std::rethrow_exception(e);
  } catch (const PanicError& p) {
    d.panic = true;
    d.what = p.what();
    d.value = std::string(p.ValueText());
  } catch (const std::exception& x) {
    d.what = x.what();
  } catch (...) {
    if (type != nullptr) {
      d.value =
          printedValue<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned,
                       long, unsigned long, long long, unsigned long long, float, double, char16_t,
                       char32_t, const char*, char*, std::string, std::string_view, Value>(e,
                                                                                           *type);
    }
  }
  return d;
}

}  // namespace dyn
