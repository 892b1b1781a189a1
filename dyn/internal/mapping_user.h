// The rows of the mapping table for a user's C++ types that are not registered (register.h):
//
//   enum geo::Color               -> geo.Color, a named integer type over the enum's underlying
//                                    type, printed as its number; DYN_NAMED(Color, ...) still
//                                    registers it with a package, a name and methods of its own
//   class geo::Point with ==      -> geo.Point, a named type compared by its own operator== (in
//                                    DeepEqual, so in ObjectsAreEqual and Contains), printed by
//                                    its operator<< under every verb and in the dump (through the
//                                    methods String and GoString, which it gets), or as
//                                    "geo.Point{...}" when it has no operator<<
//
// The package and name come from the C++ name (type_name.h): namespaces and enclosing classes are
// the package, anonymous namespaces left out. A registered type is never one of these. A class
// of the standard library is one only when it has an operator<< as well (std::filesystem::path,
// std::bitset): the standard containers declare their == for element types that may not have
// one, so a std::vector<Point> is a sequence of Point, and where Point has no dynamic type, that
// is the error. A class with neither a registration nor an operator== has no dynamic type
// (unmapped.h says how to give it one); a pointer to it still has one (mapping_composite.h).
//
// A class compared by its own == shows nothing but its text: it has no fields for the dump, its
// == decides equality however its state is laid out, and it prints its text even where a field
// of it is not visible outside its package. It is held as itself, so it can be an element, key,
// field or content of any other value. Without a default constructor its type has no zero value
// (Zero panics, the Zero assertion says it is not zero); without a copy constructor, values of it
// can be viewed (every assertion does) but not copied.
#pragma once

#include <concepts>
#include <iosfwd>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "dyn/internal/mapping_composite.h"
#include "dyn/internal/type_name.h"

namespace dyn::detail {

template <class T>
concept EqualityComparable = requires(const T& a, const T& b) {
  { a == b } -> std::convertible_to<bool>;
};
template <class T>
concept Streamable = requires(std::ostream& os, const T& x) {
  os << x;
};
// The classes whose rows are in headers of their own (dyn/chrono.h, dyn/complex.h,
// dyn/nlohmann_json.h): never taken for a class known by its own ==, so that without the header
// the error names it (unmapped.h), and every file of a program that compiles maps them alike.
template <class T>
constexpr bool kChronoType = CppName<T>::kFull.starts_with("std::chrono::");
template <class T>
constexpr bool kComplexType = CppName<T>::kFull.starts_with("std::complex<");
// nlohmann::json, nlohmann::ordered_json and any other nlohmann::basic_json, known by name so
// that the library's header is not needed to tell them.
template <class T>
constexpr bool kJSONDocumentType = CppName<T>::kWritten.view() == "nlohmann::json" ||
                                   CppName<T>::kWritten.view().starts_with("nlohmann::basic_json<");
template <class T>
constexpr bool kRowInHeader = kChronoType<T> || kComplexType<T> || kJSONDocumentType<T>;
// A class known by its own ==. A standard class counts when it also has an operator<<
// (std::filesystem::path, std::bitset): the standard containers declare their == whatever their
// elements, and print with no <<, so they stay sequences of their elements.
template <class T>
concept OpaqueValue = std::is_class_v<T> && !std::is_abstract_v<T> && EqualityComparable<T> &&
                      !kRowInHeader<T> && (!CppName<T>::kStandard || Streamable<T>);

// The text `write` gives an object (through a std::ostringstream), and the types of these rows,
// made in compiled code (user_types.cpp), which is where the registration machinery is.
std::string StreamText(void (*write)(std::ostream& os, const void* object), const void* object);
// The named struct type of a class known by its own ==, with the methods String and GoString,
// both `text`.
const Type* OpaqueType(const void* key, const char* pkg, const char* name, MethodInvoker text,
                       const Rep* rep);
// The named type of an enum over its underlying type's rep.
const Type* EnumType(const void* key, const char* pkg, const char* name, const Rep* (*underlying)(),
                     const Rep* rep);

template <class T>
struct OpaqueRep {
  static const T& self(const void* p) { return *static_cast<const T*>(p); }
  static const Type* type() {
    return onceType(
        [] { return OpaqueType(&value, CppName<T>::Pkg(), CppName<T>::Name(), &text, &value); });
  }
  static std::vector<Value> text(const Value& receiver, std::span<const Value>) {
    const T& object = self(ReceiverObject(receiver, false, &value));
    if constexpr (Streamable<T>) {
      return {Value(StreamText([](std::ostream& os, const void* p) { os << self(p); }, &object))};
    } else {
      return {Value(type()->String() + "{...}")};
    }
  }
  static constexpr Rep make() {
    Rep r = BaseRep<T>(&type);
    r.cppName = CppName<T>::Name();
    r.pointer = &pointerRepOf<T>;
    r.fields = [] { return std::span<const FieldRep>(); };
    r.nativeEqual = [](const void* a, const void* b) {
      return static_cast<bool>(self(a) == self(b));
    };
    r.assign = [](void* at, const Value& from) {
      // Not where copying is deleted: the implicit assignment of such a class is deprecated.
      if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        if (from.Rep() == &value) {
          *static_cast<T*>(at) = self(from.Data());
          return;
        }
      }
      AssignPanic(from, CppName<T>::Name());
    };
    return r;
  }
  static constexpr Rep value = make();
};

template <class T>
struct OpaqueMapping : InPlaceMapping<T, &OpaqueRep<T>::value> {};

// The type of a class the table has no row for, as a pointer's target: a named struct type after
// its C++ name, without fields or methods (mapping_composite.h).
const Type* UnseenType(const void* key, const char* pkg, const char* name, const Rep* rep);
template <class T>
struct UnseenRep {
  static const Type* type() {
    return onceType(
        [] { return UnseenType(&value, CppName<T>::Pkg(), CppName<T>::Name(), &value); });
  }
  // No object of T is ever made, copied or destroyed through it: its constructors and
  // destructor may not be accessible.
  struct NoStorage {};
  static constexpr Rep make() {
    Rep r = BaseRep<NoStorage>(&type);
    r.cppName = CppName<T>::Name();
    r.size = sizeof(T);
    r.align = alignof(T);
    r.construct = nullptr;
    r.copy = nullptr;
    r.fields = [] { return std::span<const FieldRep>(); };
    return r;
  }
  static constexpr Rep value = make();
};
template <class T>
const Type* unseenClassType() {
  return UnseenRep<T>::type();
}

// An enum that is not registered: a named type over its underlying integer type, with that
// type's storage.
template <class T>
struct EnumRep {
  using U = std::underlying_type_t<T>;
  static const Type* type() {
    return onceType([] {
      return EnumType(reinterpret_cast<const void*>(&type), CppName<T>::Pkg(), CppName<T>::Name(),
                      &RepOf<U>, rep());
    });
  }
  static const Rep* rep() {
    static const Rep r = NamedRepOver<T>(*RepOf<U>(), &type, CppName<T>::Name());
    return &r;
  }
};
template <class T>
struct EnumMapping : LazyRepMapping<T, EnumRep<T>> {};

template <class T>
struct UnregisteredMapping
    : std::conditional_t<std::is_enum_v<T>, EnumMapping<T>,
                         std::conditional_t<OpaqueValue<T>, OpaqueMapping<T>, NoMapping>> {};

}  // namespace dyn::detail
