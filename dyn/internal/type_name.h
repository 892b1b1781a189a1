// The C++ name of a type, known at compile time, and the package and name of the dynamic type a C++
// type that is not registered takes from it, as its user writes the name (writtenName): the
// enclosing namespaces and classes are the package ("geo" for geo::Point, "app::ui" for
// app::ui::Mode), the last identifier is the name. Anonymous namespaces are left out, and so is
// the function a local class is defined in, so that the name reads as the user wrote it: a struct
// Point in an anonymous namespace of a test is "Point", a geo::Shape::Kind is "geo::Shape.Kind".
#pragma once

#include <cstddef>
#include <string_view>

namespace dyn::detail {

template <class T>
constexpr const char* signatureNaming() {
  return __PRETTY_FUNCTION__;
}

// The package and the name, each ending in a NUL, in storage sized for the whole C++ name.
template <size_t N>
struct NameParts {
  char pkg[N + 1] = {};
  char name[N + 1] = {};
};

// A C++ name as its user writes it, in storage sized for the compiler's spelling of it (which is
// never shorter): without inline namespaces of a library's ABI version (std::__cxx11,
// std::chrono::_V2, nlohmann::json_abi_v3_11_2), without the template arguments a user leaves to
// their defaults (allocators, orders, hashes, character traits, deleters), and with the names a
// user writes for the standard's texts and integers (std::string, unsigned long).
template <size_t N>
struct WrittenName {
  char text[N + 1] = {};
  size_t size = 0;
  constexpr std::string_view view() const { return std::string_view(text, size); }
  constexpr void append(std::string_view part) {
    for (char c : part) text[size++] = c;
  }
};

// Spellings of the compilers and what a user writes instead.
inline constexpr std::string_view kRespellings[][2] = {
    {"std::basic_string<char>", "std::string"},
    {"std::basic_string_view<char>", "std::string_view"},
    {"nlohmann::basic_json<>", "nlohmann::json"},
    {"long long unsigned int", "unsigned long long"},
    {"long long int", "long long"},
    {"long unsigned int", "unsigned long"},
    {"short unsigned int", "unsigned short"},
    {"long int", "long"},
    {"short int", "short"},
    {" >", ">"}};

// The reading of a compiler's spelling of a type: a class template of the text type, so that its
// functions are compiled where a CppName is first used, not in every file that includes this.
template <class Text>
struct NameReader {
  // The type in a signature that names it: "... [with T = geo::Point]" (GCC), "[T = geo::Point]"
  // (clang).
  static constexpr Text typeInSignature(Text signature) {
    size_t start = signature.find("T = ");
    if (start == Text::npos) return {};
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

  static constexpr bool anonymousScope(Text part) {
    return part == "{anonymous}" || part == "(anonymous namespace)";
  }

  template <size_t N>
  static constexpr NameParts<N> splitCppName(Text full) {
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
      auto part = full.substr(partStart, i - partStart);
      if (last) {
        for (size_t k = 0; k < part.size(); ++k) out.name[k] = part[k];
      } else if (!anonymousScope(part) && part.find('(') == Text::npos) {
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

  static constexpr bool identifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  // The inline namespaces that name an ABI version: reserved names (__cxx11, __1), _V2, and a
  // library's versioned namespace (json_abi_v3_11_2).
  static constexpr bool abiNamespace(Text id) {
    return id.starts_with("__") ||
           (id.size() >= 3 && id[0] == '_' && id[1] == 'V' && id[2] >= '0' && id[2] <= '9') ||
           id.find("_abi_v") != Text::npos;
  }
  // Template arguments a user leaves to their defaults.
  static constexpr bool defaultedArgument(Text argument) {
    constexpr std::string_view kDefaults[] = {"std::allocator<",   "std::less<",
                                              "std::equal_to<",    "std::hash<",
                                              "std::char_traits<", "std::default_delete<"};
    for (Text d : kDefaults)
      if (argument.starts_with(d)) return true;
    return false;
  }
  template <size_t N>
  static constexpr WrittenName<N> writtenName(Text full) {
    // Inline ABI namespaces out.
    WrittenName<N> plain;
    for (size_t i = 0; i < full.size();) {
      if (identifierChar(full[i]) && (i == 0 || !identifierChar(full[i - 1]))) {
        size_t end = i;
        while (end < full.size() && identifierChar(full[end])) ++end;
        Text id = full.substr(i, end - i);
        if (abiNamespace(id) && full.substr(end, 2) == "::") {
          i = end + 2;
          continue;
        }
        plain.append(id);
        i = end;
        continue;
      }
      plain.text[plain.size++] = full[i++];
    }
    // Defaulted template arguments out: ", std::allocator<...>" up to its closing bracket.
    WrittenName<N> brief;
    Text text = plain.view();
    for (size_t i = 0; i < text.size();) {
      if (text.substr(i, 2) == ", " && defaultedArgument(text.substr(i + 2))) {
        size_t end = text.find('<', i);
        for (int depth = 0; end < text.size(); ++end) {
          if (text[end] == '<') ++depth;
          if (text[end] == '>' && --depth == 0) break;
        }
        i = end + 1;
        continue;
      }
      brief.text[brief.size++] = text[i++];
    }
    // Respellings, until none applies.
    for (bool again = true; again;) {
      again = false;
      WrittenName<N> out;
      text = brief.view();
      for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& r : kRespellings) {
          bool atStart = i == 0 || !identifierChar(r[0][0]) || !identifierChar(text[i - 1]);
          if (atStart && text.substr(i).starts_with(r[0])) {
            out.append(r[1]);
            i += r[0].size();
            replaced = again = true;
            break;
          }
        }
        if (!replaced) out.text[out.size++] = text[i++];
      }
      brief = out;
    }
    return brief;
  }
};

template <class T>
struct CppName {
  using Reader = NameReader<std::string_view>;
  static constexpr std::string_view kFull = Reader::typeInSignature(signatureNaming<T>());
  static constexpr WrittenName<kFull.size()> kWritten = Reader::writtenName<kFull.size()>(kFull);
  static constexpr NameParts<kFull.size()> kParts =
      Reader::splitCppName<kFull.size()>(kWritten.view());
  // The package and name of the dynamic type.
  static constexpr const char* Pkg() { return kParts.pkg; }
  static constexpr const char* Name() { return kParts.name; }
  // Whether the type is one of the standard library's.
  static constexpr bool kStandard = kFull.starts_with("std::");
};

}  // namespace dyn::detail
