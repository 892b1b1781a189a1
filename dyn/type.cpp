#include "dyn/type.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "dyn/complex.h"
#include "dyn/error.h"
#include "dyn/internal/scalar.h"
#include "dyn/register.h"
#include "dyn/value.h"

namespace dyn {

struct Type::Parts {
  std::vector<dyn::Field> fields;
  std::vector<const Type*> in, out;
  std::vector<dyn::Method> methods;  // own methods (named types) or interface methods
};

Type::Type() : parts_(new Parts) {}

int Type::NumField() const { return static_cast<int>(parts_->fields.size()); }
const Field& Type::Field(int i) const { return parts_->fields.at(static_cast<size_t>(i)); }
const std::vector<Field>& Type::Fields() const { return parts_->fields; }
int Type::NumIn() const { return static_cast<int>(parts_->in.size()); }
const Type* Type::In(int i) const { return parts_->in.at(static_cast<size_t>(i)); }
int Type::NumOut() const { return static_cast<int>(parts_->out.size()); }
const Type* Type::Out(int i) const { return parts_->out.at(static_cast<size_t>(i)); }

namespace detail {

struct TypeAccess {
  static Type* New() { return new Type(); }
  static std::vector<Method>& Methods(Type& t) { return t.parts_->methods; }
  static const std::vector<Method>& Methods(const Type* t) { return t->parts_->methods; }
  static void Set(Type& t, Kind kind, std::string name, std::string pkg, std::string shortName) {
    t.kind_ = kind;
    t.name_ = std::move(name);
    t.pkg_ = std::move(pkg);
    t.shortName_ = std::move(shortName);
  }
  static void SetRep(Type& t, const Rep* rep) { t.rep_ = rep; }
  static void SetUnderlying(Type& t, const Type* u) { t.underlying_ = u; }
  static void CopyStructure(Type& t, const Type* from) {
    t.elem_ = from->elem_;
    t.key_ = from->key_;
    t.len_ = from->len_;
    t.dir_ = from->dir_;
    t.parts_->fields = from->parts_->fields;
    t.parts_->in = from->parts_->in;
    t.parts_->out = from->parts_->out;
  }
  static void SetElem(Type& t, const Type* elem, const Type* key, int64_t len, ChanDir dir) {
    t.elem_ = elem;
    t.key_ = key;
    t.len_ = len;
    t.dir_ = dir;
  }
  static void SetFields(Type& t, std::vector<Field> f) { t.parts_->fields = std::move(f); }
  static void SetSignature(Type& t, std::vector<const Type*> in, std::vector<const Type*> out) {
    t.parts_->in = std::move(in);
    t.parts_->out = std::move(out);
  }
};

namespace {

// One lock for every table of types: type creation is rare, and the recursive lock lets a type
// being filled create the types of its parts.
std::recursive_mutex& typesLock() {
  static std::recursive_mutex mu;
  return mu;
}

std::unordered_map<std::string, const Type*>& interned() {
  static auto* m = new std::unordered_map<std::string, const Type*>();
  return *m;
}

std::unordered_map<const void*, const Type*>& named() {
  static auto* m = new std::unordered_map<const void*, const Type*>();
  return *m;
}

std::string ptrKey(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

// How many named types this thread is filling. A named type is published in named() as a shell
// before its parts are made, so that the parts may refer to it; until the outermost fill ends,
// types this thread makes may lead to an unfinished shell, and so must not be cached where other
// threads read without the lock. (Other threads reach the tables only under the lock, which the
// filling thread holds throughout.)
thread_local int fillDepth = 0;

struct Filling {
  Filling() { ++fillDepth; }
  ~Filling() { --fillDepth; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;
};

// Returns the interned type for `key`, making it with `make` on first use. `make` sets every part
// of the type, its canonical rep included, before the type is published; a published type never
// changes.
template <class Make>
const Type* intern(const std::string& key, Make&& make) {
  std::lock_guard lock(typesLock());
  auto it = interned().find(key);
  if (it != interned().end()) return it->second;
  Type* t = TypeAccess::New();
  make(*t);
  interned().emplace(key, t);
  return t;
}

// The canonical rep of a type made from `part`: the storage that part's own canonical storage
// names through `hook` (its C++ pointer, its dyn::Slice), else `fallback`. So the storage of *T
// and []T depends on T alone, not on which C++ type (or none) first asked for them.
const Rep* derivedRep(const Type* part, const Rep* (*Rep::*hook)(), const Rep* fallback) {
  const Rep* r = part->CanonicalRep();
  return r && r->*hook ? (r->*hook)() : fallback;
}

std::string funcName(const std::vector<const Type*>& in, const std::vector<const Type*>& out) {
  std::string s = "func(";
  for (size_t i = 0; i < in.size(); i++) s += (i ? ", " : "") + in[i]->String();
  s += ")";
  if (out.size() == 1) s += " " + out[0]->String();
  if (out.size() > 1) {
    s += " (";
    for (size_t i = 0; i < out.size(); i++) s += (i ? ", " : "") + out[i]->String();
    s += ")";
  }
  return s;
}

std::string structName(const std::vector<Field>& fields) {
  if (fields.empty()) return "struct {}";
  std::string s = "struct { ";
  for (size_t i = 0; i < fields.size(); i++) {
    if (i) s += "; ";
    s += fields[i].embedded ? fields[i].type->String()
                            : fields[i].name + " " + fields[i].type->String();
  }
  return s + " }";
}

void sortMethods(std::vector<Method>& methods) {
  std::sort(methods.begin(), methods.end(),
            [](const Method& a, const Method& b) { return a.name < b.name; });
}

const Rep* canonicalScalarRep(Kind k) {
  return VisitBasicKind(k, [](auto row) -> const Rep* {
    using Held = typename decltype(row)::Held;
    if constexpr (std::is_void_v<Held>) {
      return nullptr;
    } else {
      return RepOf<Held>();
    }
  });
}

}  // namespace

const Type* BasicType(Kind k) {
  static const std::array<const Type*, 27> table = [] {
    std::array<const Type*, 27> t{};
    for (int i = 1; i < 27; i++) {
      Kind kind = static_cast<Kind>(i);
      if (!IsBasic(kind)) continue;
      Type* ty = TypeAccess::New();
      std::string name(KindName(kind));
      TypeAccess::Set(*ty, kind, name, "", name);
      TypeAccess::SetRep(*ty, canonicalScalarRep(kind));
      t[i] = ty;
    }
    return t;
  }();
  const Type* t = table.at(static_cast<size_t>(k));
  if (!t) throw std::logic_error("dyn: no basic type of this kind");
  return t;
}

namespace {
std::vector<Method> toMethods(const std::vector<MethodDesc>& descs) {
  std::vector<Method> out;
  for (const auto& d : descs)
    out.push_back(Method{d.name, d.funcType(), d.pointerReceiver, d.invoke});
  sortMethods(out);
  return out;
}

// Unnamed structs are interned by structure, so they cannot refer to themselves; a C++ struct that
// tries is reported instead of recursing forever.
thread_local std::vector<const void*> unnamedInProgress;
}  // namespace

bool MayCacheTypes() { return fillDepth == 0; }

}  // namespace detail

// The registrations of register.h. Each publishes the type in named() under the lock before it
// makes the parts that may refer back to it (fields, method signatures).
namespace detail {
namespace {
// Returns the named type registered under `key`, making it on first use: the type is published
// with its name and rep, then `fill` makes the parts that may refer back to it.
template <class Fill>
const Type* registerNamed(const void* key, Kind kind, const std::string& pkg,
                          const std::string& name, const Rep* rep, Fill&& fill) {
  std::lock_guard lock(typesLock());
  auto it = named().find(key);
  if (it != named().end()) return it->second;
  Type* t = TypeAccess::New();
  TypeAccess::Set(*t, kind, pkg.empty() ? name : pkg + "." + name, pkg, name);
  TypeAccess::SetRep(*t, rep);
  named().emplace(key, t);
  Filling filling;
  fill(*t);
  return t;
}

std::vector<Field> fieldsOf(const StructDesc& desc) {
  std::vector<Field> fields;
  for (const auto& f : desc.fields) fields.push_back(Field{f.name, f.rep()->type(), f.embedded});
  return fields;
}
}  // namespace

const Type* RegisterStruct(const void* key, const StructDesc& desc, std::vector<MethodDesc> methods,
                           const Rep* rep) {
  if (!std::string_view(desc.pkg).empty()) {
    return registerNamed(key, Kind::Struct, desc.pkg, desc.name, rep, [&](Type& t) {
      TypeAccess::Methods(t) = toMethods(methods);
      TypeAccess::SetFields(t, fieldsOf(desc));
      // The struct's own storage has the layout of its underlying type, should that have none.
      TypeAccess::SetUnderlying(t, types::StructOf(t.Fields(), rep));
    });
  }
  std::lock_guard lock(typesLock());
  auto it = named().find(key);
  if (it != named().end()) return it->second;
  if (std::find(unnamedInProgress.begin(), unnamedInProgress.end(), key) != unnamedInProgress.end())
    throw std::logic_error(std::string("dyn: the unnamed struct ") + desc.name +
                           " refers to itself");
  unnamedInProgress.push_back(key);
  const Type* t = types::StructOf(fieldsOf(desc), rep);
  unnamedInProgress.pop_back();
  named().emplace(key, t);
  return t;
}

const Type* RegisterNamed(const void* key, const NamedDesc& desc, std::vector<MethodDesc> methods,
                          const Rep* rep) {
  const Type* under = desc.underlying()->type()->Underlying();
  return registerNamed(key, under->Kind(), desc.pkg, desc.name, rep, [&](Type& t) {
    TypeAccess::CopyStructure(t, under);
    TypeAccess::SetUnderlying(t, under);
    TypeAccess::Methods(t) = toMethods(methods);
  });
}

const Type* RegisterOpaque(const void* key, const char* pkg, const char* name,
                           std::vector<MethodDesc> methods, const Rep* rep) {
  return registerNamed(key, Kind::Struct, pkg, name, rep,
                       [&](Type& t) { TypeAccess::Methods(t) = toMethods(methods); });
}

const Type* RegisterInterface(const void* key, const InterfaceDesc& desc, const Rep* rep) {
  return registerNamed(key, Kind::Interface, desc.pkg, desc.name, rep, [&](Type& t) {
    std::vector<Method> ms;
    for (const auto& m : desc.methods) ms.push_back(Method{m.name, m.funcType(), false, nullptr});
    sortMethods(ms);
    TypeAccess::Methods(t) = std::move(ms);
  });
}
}  // namespace detail

namespace types {
using detail::intern;
using detail::ptrKey;
using detail::TypeAccess;

const Type* Basic(Kind k) { return detail::BasicType(k); }

const Type* SliceOf(const Type* elem, const Rep* canonical) {
  return intern("[]" + ptrKey(elem), [&](Type& t) {
    TypeAccess::Set(t, Kind::Slice, "[]" + elem->String(), "", "");
    TypeAccess::SetElem(t, elem, nullptr, 0, ChanDir::Both);
    TypeAccess::SetRep(t, detail::derivedRep(elem, &Rep::slice, canonical));
  });
}

const Type* ArrayOf(int64_t len, const Type* elem, const Rep* canonical) {
  std::string n = "[" + std::to_string(len) + "]";
  return intern(n + ptrKey(elem), [&](Type& t) {
    TypeAccess::Set(t, Kind::Array, n + elem->String(), "", "");
    TypeAccess::SetElem(t, elem, nullptr, len, ChanDir::Both);
    TypeAccess::SetRep(t, canonical);
  });
}

const Type* MapOf(const Type* key, const Type* elem, const Rep* canonical) {
  return intern("map[" + ptrKey(key) + "]" + ptrKey(elem), [&](Type& t) {
    TypeAccess::Set(t, Kind::Map, "map[" + key->String() + "]" + elem->String(), "", "");
    TypeAccess::SetElem(t, elem, key, 0, ChanDir::Both);
    TypeAccess::SetRep(t, canonical);
  });
}

const Type* ChanOf(ChanDir dir, const Type* elem, const Rep* canonical) {
  static constexpr const char* prefixes[] = {"chan ", "<-chan ", "chan<- "};
  std::string prefix = prefixes[static_cast<int>(dir)];
  return intern(prefix + ptrKey(elem), [&](Type& t) {
    std::string e = elem->String();
    // chan (<-chan int): without the parentheses the element's arrow would bind to the outer chan.
    if (dir == ChanDir::Both && elem->Kind() == Kind::Chan && elem->ChanDir() == ChanDir::Recv &&
        !elem->IsNamed())
      e = "(" + e + ")";
    TypeAccess::Set(t, Kind::Chan, prefix + e, "", "");
    TypeAccess::SetElem(t, elem, nullptr, 0, dir);
    TypeAccess::SetRep(t, canonical);
  });
}

const Type* PointerTo(const Type* elem, const Rep* canonical) {
  return intern("*" + ptrKey(elem), [&](Type& t) {
    TypeAccess::Set(t, Kind::Pointer, "*" + elem->String(), "", "");
    TypeAccess::SetElem(t, elem, nullptr, 0, ChanDir::Both);
    TypeAccess::SetRep(t, detail::derivedRep(elem, &Rep::pointer, canonical));
  });
}

const Type* FuncOf(std::vector<const Type*> in, std::vector<const Type*> out,
                   const Rep* canonical) {
  std::string key = "func(";
  for (auto* t : in) key += ptrKey(t) + ",";
  key += ")";
  for (auto* t : out) key += ptrKey(t) + ",";
  return intern(key, [&](Type& t) {
    TypeAccess::Set(t, Kind::Func, detail::funcName(in, out), "", "");
    TypeAccess::SetSignature(t, in, out);
    TypeAccess::SetRep(t, canonical);
  });
}

const Type* StructOf(std::vector<Field> fields, const Rep* canonical) {
  std::string key = "struct{";
  for (const auto& f : fields) key += f.name + " " + ptrKey(f.type) + (f.embedded ? " e;" : ";");
  return intern(key, [&](Type& t) {
    TypeAccess::Set(t, Kind::Struct, detail::structName(fields), "", "");
    TypeAccess::SetFields(t, fields);
    TypeAccess::SetRep(t, canonical);
  });
}

const Type* EmptyInterface() {
  return detail::onceType([] {
    return intern("interface{}", [](Type& t) {
      TypeAccess::Set(t, Kind::Interface, "interface {}", "", "");
      TypeAccess::SetRep(t, detail::RepOf<Value>());
    });
  });
}

const Type* ErrorInterface() {
  return detail::onceType([] {
    return intern("error", [](Type& t) {
      TypeAccess::Set(t, Kind::Interface, "error", "", "error");
      TypeAccess::Methods(t).push_back(
          Method{"Error", FuncOf({}, {Basic(Kind::String)}, detail::RepOf<Func<std::string()>>()),
                 false, nullptr});
      TypeAccess::SetRep(t, detail::RepOf<Error>());
    });
  });
}
}  // namespace types

// Method sets, assignability, convertibility.

std::vector<const Method*> Type::Methods() const {
  std::vector<const Method*> out;
  if (kind_ == dyn::Kind::Interface) {
    for (const auto& m : parts_->methods) out.push_back(&m);
  } else if (kind_ == dyn::Kind::Pointer && !IsNamed() && elem_ &&
             elem_->kind_ != dyn::Kind::Interface) {
    for (const auto& m : elem_->parts_->methods) out.push_back(&m);
  } else {
    for (const auto& m : parts_->methods)
      if (!m.pointerReceiver) out.push_back(&m);
  }
  return out;
}

const Method* Type::MethodByName(std::string_view name) const {
  for (const Method* m : Methods())
    if (m->name == name) return m;
  return nullptr;
}

bool Type::Implements(const Type* iface) const {
  if (!iface || iface->Kind() != dyn::Kind::Interface) return false;
  for (const auto& want : iface->parts_->methods) {
    const Method* have = MethodByName(want.name);
    if (!have || have->func != want.func) return false;
  }
  return true;
}

bool Type::AssignableTo(const Type* t) const {
  if (!t) return false;
  if (t == this) return true;
  if (t->Kind() == dyn::Kind::Interface) return Implements(t);
  if (Underlying() == t->Underlying() && (!IsNamed() || !t->IsNamed()) &&
      kind_ != dyn::Kind::Bool && !IsNumeric(kind_) && kind_ != dyn::Kind::String)
    return true;
  return kind_ == dyn::Kind::Chan && dir_ == dyn::ChanDir::Both && t->Kind() == dyn::Kind::Chan &&
         elem_ == t->Elem() && (!IsNamed() || !t->IsNamed());
}

namespace {
bool isByteOrRuneSlice(const Type* t) {
  return t->Kind() == Kind::Slice &&
         (t->Elem()->Kind() == Kind::Uint8 || t->Elem()->Kind() == Kind::Int32);
}
}  // namespace

bool Type::ConvertibleTo(const Type* t) const {
  if (!t) return false;
  if (AssignableTo(t) || Underlying() == t->Underlying()) return true;
  dyn::Kind a = kind_, b = t->Kind();
  if (a == dyn::Kind::Pointer && b == dyn::Kind::Pointer && !IsNamed() && !t->IsNamed() &&
      elem_->Underlying() == t->Elem()->Underlying())
    return true;
  if ((IsInteger(a) || IsFloat(a)) && (IsInteger(b) || IsFloat(b))) return true;
  if (IsComplex(a) && IsComplex(b)) return true;
  if (IsInteger(a) && b == dyn::Kind::String) return true;
  if (a == dyn::Kind::String && isByteOrRuneSlice(t)) return true;
  if (isByteOrRuneSlice(this) && b == dyn::Kind::String) return true;
  // A bidirectional channel seen with a direction: as for assignment, one side must be unnamed.
  return a == dyn::Kind::Chan && b == dyn::Kind::Chan && dir_ == dyn::ChanDir::Both &&
         elem_ == t->Elem() && (!IsNamed() || !t->IsNamed());
}

bool Type::Comparable() const {
  switch (kind_) {
    case dyn::Kind::Slice:
    case dyn::Kind::Map:
    case dyn::Kind::Func:
      return false;
    case dyn::Kind::Array:
      return elem_->Comparable();
    case dyn::Kind::Struct:
      for (const auto& f : parts_->fields)
        if (!f.type->Comparable()) return false;
      return true;
    default:
      return true;
  }
}

std::string_view KindName(Kind k) {
  static constexpr std::string_view names[] = {
      "invalid", "bool",      "int",        "int8",   "int16",  "int32",         "int64",
      "uint",    "uint8",     "uint16",     "uint32", "uint64", "uintptr",       "float32",
      "float64", "complex64", "complex128", "array",  "chan",   "func",          "interface",
      "map",     "ptr",       "slice",      "string", "struct", "unsafe.Pointer"};
  auto i = static_cast<size_t>(k);
  return i < std::size(names) ? names[i] : "invalid";
}

}  // namespace dyn
