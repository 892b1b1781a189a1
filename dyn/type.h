// Type descriptors: one immutable object per distinct dynamic type, compared by address.
//
// Named types (registered structs, named scalars, interfaces, time.Duration, ...) are distinct from
// every other type, their underlying type included. Unnamed composite types built alike ([]int from
// std::vector<int> and from dyn::Slice<int>) are interned and so share one descriptor. A Type knows
// nothing about C++ storage; that is the job of Rep (rep.h), of which a type may have several.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dyn/kind.h"

namespace dyn {

class Type;
class Value;
struct Rep;
namespace detail {
struct TypeAccess;
}

enum class ChanDir : uint8_t { Both, Recv, Send };

struct Field {
  std::string name;
  const Type* type = nullptr;
  bool embedded = false;
};

// Calls a method with its receiver (a value of the type that owns the method set) and arguments;
// returns the results.
using MethodInvoker = std::vector<Value> (*)(const Value& receiver, std::span<const Value> args);

struct Method {
  std::string name;
  const Type* func = nullptr;  // signature without the receiver, a func type
  bool pointerReceiver = false;
  MethodInvoker invoke = nullptr;
};

class Type {
 public:
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  dyn::Kind Kind() const { return kind_; }
  // The printed name in the type notation: "[]int", "map[string]interface {}", "*assert.A".
  const std::string& String() const { return name_; }
  // Package and name of a named type; both empty for unnamed types. Predeclared types ("int",
  // "error") have a name and an empty package.
  const std::string& PkgPath() const { return pkg_; }
  const std::string& Name() const { return shortName_; }
  bool IsNamed() const { return !shortName_.empty(); }

  const Type* Elem() const { return elem_; }  // array, chan, map, pointer, slice
  const Type* Key() const { return key_; }    // map
  int64_t Len() const { return len_; }        // array
  dyn::ChanDir ChanDir() const { return dir_; }

  int NumField() const;
  const dyn::Field& Field(int i) const;
  const std::vector<dyn::Field>& Fields() const;

  int NumIn() const;
  const Type* In(int i) const;
  int NumOut() const;
  const Type* Out(int i) const;

  // The method set: for an interface type its declared methods; for *T the methods of T with either
  // receiver; for any other type its value-receiver methods. Sorted by name.
  std::vector<const dyn::Method*> Methods() const;
  const dyn::Method* MethodByName(std::string_view name) const;

  bool Implements(const Type* iface) const;
  bool AssignableTo(const Type* t) const;
  bool ConvertibleTo(const Type* t) const;
  // Whether values of this type support == (usable as map keys).
  bool Comparable() const;

  // The unnamed type with the same structure; itself for an unnamed type. Predeclared basic types
  // are their own underlying type.
  const Type* Underlying() const { return underlying_ ? underlying_ : this; }

  // The storage used when the platform makes a value of this type itself (Zero, Convert, ...).
  const Rep* CanonicalRep() const { return rep_; }

 private:
  friend struct detail::TypeAccess;
  // The fields, parameters, results and methods, held apart (type.cpp) so that the files that
  // name types compile no std::vector of them. Types are interned and live as long as the
  // program, and so do their parts.
  struct Parts;
  Type();

  dyn::Kind kind_ = dyn::Kind::Invalid;
  std::string name_, pkg_, shortName_;
  const Type* elem_ = nullptr;
  const Type* key_ = nullptr;
  const Type* underlying_ = nullptr;
  int64_t len_ = 0;
  dyn::ChanDir dir_ = dyn::ChanDir::Both;
  Parts* parts_;
  const Rep* rep_ = nullptr;
};

// Whether two types are the same type. Types are interned, so this is pointer identity.
inline bool Identical(const Type* a, const Type* b) { return a == b; }

// Construction of types. Used by the C++ mapping (mapping.h) and by code that builds types from
// others; every function returns the one interned descriptor for its structure.
//
// A type is complete when it is published and never changes after, its canonical rep included, so
// any thread may read it without a lock. The canonical rep of a new type depends only on the type:
// *T takes the C++ pointer to T's own canonical storage (for any T but a pointer), and []T the
// dyn::Slice of it (for T a basic type, an interface or a registered type); other types take
// `canonical`, which the C++ mapping gives as the rep of the type's canonical C++ form
// (mapping_canonical.h). A type first made here without one, and not of those shapes, has no
// canonical rep for good, and Zero panics for it: code that makes values of a type it builds here
// passes the rep. An unnamed struct type takes the storage of the first registered struct of its
// shape.
namespace types {
const Type* Basic(Kind k);  // bool, int, ..., string, unsafe.Pointer
const Type* SliceOf(const Type* elem, const Rep* canonical = nullptr);
const Type* ArrayOf(int64_t len, const Type* elem, const Rep* canonical = nullptr);
const Type* MapOf(const Type* key, const Type* elem, const Rep* canonical = nullptr);
const Type* ChanOf(ChanDir dir, const Type* elem, const Rep* canonical = nullptr);
const Type* PointerTo(const Type* elem, const Rep* canonical = nullptr);
const Type* FuncOf(std::vector<const Type*> in, std::vector<const Type*> out,
                   const Rep* canonical = nullptr);
const Type* StructOf(std::vector<Field> fields, const Rep* canonical = nullptr);  // unnamed
const Type* EmptyInterface();                                                     // interface {}
const Type* ErrorInterface();                                                     // error
}  // namespace types

}  // namespace dyn
