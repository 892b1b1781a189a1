// The C++ name of a type, known at compile time, and the package and name of the dynamic type a C++
// type that is not registered takes from it: the enclosing namespaces and classes are the package
// ("geo" for geo::Point, "app::ui" for app::ui::Mode), the last identifier is the name. Anonymous
// namespaces are left out, and so is the function a local class is defined in, so that the name
// reads as the user wrote it: a struct Point in an anonymous namespace of a test is "Point", a
// geo::Shape::Kind is "geo::Shape.Kind".
#pragma once

#include <cstddef>
#include <string_view>

namespace dyn::detail {

template <class T>
constexpr const char* signatureNaming() {
  return __PRETTY_FUNCTION__;
}

// The type in a signature that names it: "... [with T = geo::Point]" (GCC), "[T = geo::Point]"
// (clang).
constexpr std::string_view typeInSignature(std::string_view signature) {
  size_t start = signature.find("T = ");
  if (start == std::string_view::npos) return {};
  start += 4;
  int depth = 0;
  size_t end = start;
  for (; end < signature.size(); ++end) {
    char c = signature[end];
    if (c == '<' || c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')' || c == '}') {
      --depth;
    } else if (c == ']' || c == ';') {
      if (depth == 0) break;
      if (c == ']') --depth;
    }
  }
  return signature.substr(start, end - start);
}

// The package and the name, each ending in a NUL, in storage sized for the whole C++ name.
template <size_t N>
struct NameParts {
  char pkg[N + 1] = {};
  char name[N + 1] = {};
};

constexpr bool anonymousScope(std::string_view part) {
  return part == "{anonymous}" || part == "(anonymous namespace)";
}

template <size_t N>
constexpr NameParts<N> splitCppName(std::string_view full) {
  NameParts<N> out;
  size_t pkgLen = 0;
  int depth = 0;
  size_t partStart = 0;
  for (size_t i = 0; i <= full.size(); ++i) {
    bool last = i == full.size();
    char c = last ? '\0' : full[i];
    if (c == '<' || c == '(' || c == '{' || c == '[') ++depth;
    if (c == '>' || c == ')' || c == '}' || c == ']') --depth;
    bool separator = !last && depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':';
    if (!separator && !last) continue;
    std::string_view part = full.substr(partStart, i - partStart);
    if (last) {
      for (size_t k = 0; k < part.size(); ++k) out.name[k] = part[k];
    } else if (!anonymousScope(part) && part.find('(') == std::string_view::npos) {
      if (pkgLen > 0) {
        out.pkg[pkgLen++] = ':';
        out.pkg[pkgLen++] = ':';
      }
      for (char p : part) out.pkg[pkgLen++] = p;
    }
    partStart = i + 2;
    ++i;
  }
  return out;
}

template <class T>
struct CppName {
  static constexpr std::string_view kFull = typeInSignature(signatureNaming<T>());
  static constexpr NameParts<kFull.size()> kParts = splitCppName<kFull.size()>(kFull);
  // The package and name of the dynamic type.
  static constexpr const char* Pkg() { return kParts.pkg; }
  static constexpr const char* Name() { return kParts.name; }
  // Whether the type is one of the standard library's.
  static constexpr bool kStandard = kFull.starts_with("std::");
};

}  // namespace dyn::detail
