/*
 * Implements run-time typed values: a type pointer, a rep describing the C++ storage, and bytes
 * held inline, in a counted block or in a foreign object. Construction goes through own(), which
 * picks inline or block storage and falls back to the type's canonical rep when the given one
 * cannot copy or construct. Accessors check the kind first, then call the function pointers of the
 * rep on Data(). Values reached from a container come from part() or FromStorage(), which retain
 * the container's block and carry the addressable, borrowed and read-only flags along. Blocks
 * start with no references, so the code that makes one must Retain it before sharing it.
 */
#include "dyn/value.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/complex.h"
#include "dyn/error.h"
#include "dyn/internal/mapping.h"
#include "dyn/internal/scalar.h"
#include "dyn/panic.h"

namespace dyn {

namespace detail {

// Header and value share one allocation, and the value's part is still raw memory on return. With
// 8-byte pointers the header takes 24 bytes, so a rep aligned to 8 starts its storage at offset 24
// and one aligned to 32 starts at (24 + 31) & ~31 = 32. The count starts at 0, not 1.
Block* Block::allocate(const Rep* rep) {
  void* mem = ::operator new(storageOffset(rep) + rep->size, std::align_val_t(alignment(rep)));
  return new (mem) Block{0, rep, nullptr};
}

// Frees memory only: the held value must already be destroyed, or never have been constructed, as
// when init throws in Make. The alignment is read first because rep is gone once the header is
// destroyed, and aligned delete must be given the same alignment as the matching new.
void Block::deallocate(Block* b) noexcept {
  size_t align = alignment(b->rep);
  b->~Block();
  ::operator delete(b, std::align_val_t(align));
}

namespace {
// Head of a last-in, first-out list linked through nextPending. It is per thread, so it needs no
// lock.
thread_local Block* pendingRelease = nullptr;
thread_local bool releasing = false;
}  // namespace

void Block::destroy() noexcept {
  rep->destroy(storage());
  deallocate(this);
}

// Take A holding the last reference to B, and B that to C. Releasing A sets the flag and destroys
// A, whose destructor releases B, which only joins the list. The loop then takes B off and
// destroys it, which puts C on the list, and the next round destroys C. Each destroy() returns
// before the next begins.
void Block::Release() noexcept {
  if (!CountDown(refs)) return;
  if (releasing) {
    nextPending = pendingRelease;
    pendingRelease = this;
    return;
  }
  releasing = true;
  destroy();
  while (Block* next = pendingRelease) {
    // The link has to be read before destroy(), which frees the block that contains it.
    pendingRelease = next->nextPending;
    next->destroy();
  }
  // Cleared only after the list is empty; clearing it earlier would let a nested release start a
  // destruction inside this one.
  releasing = false;
}

// The absent value has a null type, so its text is chosen before Type() is dereferenced. The other
// panic helpers below that print a value's type do the same.
[[noreturn]] void AssignPanic(const Value& from, const char* target) {
  Panic(RuntimeError(std::string("dyn: cannot store a value of type ") +
                     (from.IsValid() ? from.Type()->String() : "<nil>") + " in " + target));
}

// Copies the representation without converting it, so the sizes must match exactly: a 4-byte
// scalar stored into an 8-byte slot panics instead of being widened.
void AssignBytes(void* at, const Value& from, size_t size) {
  if (!from.IsValid() || !IsBasic(from.Kind()) || from.Rep()->size != size)
    AssignPanic(from, "a scalar of another kind");
  std::memcpy(at, from.Data(), size);
}

[[noreturn]] void PointerAssignPanic(const Value& from) {
  AssignPanic(from, "a pointer to another C++ type");
}

[[noreturn]] void IndexPanic(int64_t i, int64_t len) {
  RuntimePanic(("index out of range [" + std::to_string(i) + "] with length " + std::to_string(len))
                   .c_str());
}

[[noreturn]] void ArgumentCountPanic(size_t want, size_t got) {
  Panic(RuntimeError("dyn: call with " + std::to_string(got) + " arguments, want " +
                     std::to_string(want)));
}

[[noreturn]] void AsPanic(const Value& v, const char* cppName) {
  Panic(RuntimeError(std::string("dyn: value of type ") +
                     (v.IsValid() ? v.Type()->String() : "<nil>") + " is not held as C++ type " +
                     cppName));
}

[[noreturn]] void ArgumentTypePanic(const Value& v, const Type* want) {
  Panic(RuntimeError(std::string("dyn: value of type ") +
                     (v.IsValid() ? v.Type()->String() : "<nil>") + " used as " + want->String()));
}

void AssignInterface(void* at, const Value& from) {
  *static_cast<Value*>(at) = Kept<Value>::Of(from);
}

// An interface slot holds the content of an interface value, in storage of its own.
Value Kept<Value>::Of(const Value& v) {
  // One interface level is removed before Owned(), so the slot stores the content with its own
  // dynamic type and not an interface wrapped in another. The absent value passes through and
  // leaves the slot empty.
  Value content = v.IsValid() && v.Kind() == Kind::Interface ? v.Elem() : v;
  return content.Owned();
}

// A value that is neither an interface nor borrowed already meets the slot's rule and is moved,
// leaving the reference count alone. Anything else takes the copying overload.
Value Kept<Value>::Of(Value&& v) {
  if (!v.IsValid() || (v.Kind() != Kind::Interface && !v.IsBorrowed())) return std::move(v);
  return Of(static_cast<const Value&>(v));
}

// Fields are matched by position, not by name. The target's offsets come from `fields` and the
// source's from its own rep, so the two layouts may differ as long as the counts agree. Fields are
// written in order, so if one assignment panics, the earlier ones have already been overwritten.
void AssignStruct(void* at, const Value& from, std::span<const FieldRep> fields) {
  if (!from.IsValid() || from.Kind() != Kind::Struct ||
      from.NumField() != static_cast<int>(fields.size()))
    AssignPanic(from, "a struct of another shape");
  for (size_t i = 0; i < fields.size(); i++)
    fields[i].rep()->assign(static_cast<char*>(at) + fields[i].offset,
                            from.Field(static_cast<int>(i)));
}

std::vector<Value> ValueList(std::initializer_list<Value> values) { return values; }

const Type* FuncTypeOf(std::initializer_list<const Type*> in,
                       std::initializer_list<const Type*> out, const Rep* canonical) {
  return types::FuncOf(in, out, canonical);
}

// Field names follow the position: a pair gets first and second, while a tuple of three gets _0,
// _1 and _2.
const Type* TupleType(std::span<const FieldRep> fields, bool pair, const Rep* canonical) {
  std::vector<Field> out;
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string name = pair ? (i == 0 ? "first" : "second") : "_" + std::to_string(i);
    out.push_back(Field{std::move(name), fields[i].rep()->type()});
  }
  return types::StructOf(std::move(out), canonical);
}

const Value& InterfaceContent(const Value& v) { return v; }
const Value& InterfaceContent(const Error& e) { return e.value(); }

// Finds the C++ object on which a bound method runs: the target of a pointer receiver, or the
// storage of the value itself. Reps are compared by address, so the object must be held in exactly
// the rep of the class.
void* ReceiverObject(const Value& receiver, bool pointerReceiver, const Rep* classRep) {
  if (!receiver.IsValid()) RuntimePanic("invalid memory address or nil pointer dereference");
  if (receiver.Kind() == Kind::Pointer) {
    if (receiver.IsNil()) RuntimePanic("invalid memory address or nil pointer dereference");
    const Rep* targetRep = receiver.Rep()->elem ? receiver.Rep()->elem() : nullptr;
    // A pointer without a visible target has a null targetRep and also ends here; evaluating
    // Elem() for the argument then raises its own, more specific panic first.
    if (targetRep != classRep) AsPanic(receiver.Elem(), classRep->cppName);
    return const_cast<void*>(receiver.Rep()->address(receiver.Data()));
  }
  if (pointerReceiver && !receiver.CanAddr())
    Panic(RuntimeError("dyn: pointer method called on a value that has no address"));
  if (receiver.Rep() != classRep) AsPanic(receiver, classRep->cppName);
  // Value-receiver methods are const member functions, so calling them on the storage itself is
  // as good as calling them on a copy.
  return const_cast<void*>(receiver.Data());
}

}  // namespace detail

Value::Value(const Value& o) noexcept
    : type_(o.type_),
      rep_(o.rep_),
      ptr_(o.ptr_),
      owner_(o.owner_),
      addressable_(o.addressable_),
      borrowed_(o.borrowed_),
      readOnly_(o.readOnly_) {
  // The inline bytes can be copied blindly because inline storage is marked by a null ptr_, never
  // by a pointer into the Value itself. Copies and moves therefore need no pointer adjusted.
  std::memcpy(inline_, o.inline_, sizeof inline_);
  if (owner_) owner_->Retain();
}

// Starts from the absent value because move assignment releases the current owner_, which must be
// null here and not uninitialized.
Value::Value(Value&& o) noexcept : Value() { *this = std::move(o); }

Value& Value::operator=(const Value& o) noexcept {
  if (this != &o) {
    // The local copy retains the new block before the old one is released, so `o` may sit inside
    // storage that only this value keeps alive.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    if (owner_) owner_->Release();
    type_ = o.type_;
    rep_ = o.rep_;
    ptr_ = o.ptr_;
    owner_ = o.owner_;
    addressable_ = o.addressable_;
    borrowed_ = o.borrowed_;
    readOnly_ = o.readOnly_;
    std::memcpy(inline_, o.inline_, sizeof inline_);
    // The reference passes to this value without touching the count; leaving owner_ set in `o`
    // would release the block twice. The null type makes `o` the absent value.
    o.owner_ = nullptr;
    o.type_ = nullptr;
    o.rep_ = nullptr;
    o.ptr_ = nullptr;
    o.borrowed_ = false;
  }
  return *this;
}

Value Value::FromStorage(const dyn::Type* type, const dyn::Rep* rep, const void* storage,
                         detail::Block* owner, bool addressable) {
  Value v;
  v.type_ = type;
  v.rep_ = rep;
  v.ptr_ = const_cast<void*>(storage);
  v.owner_ = owner;
  if (owner) owner->Retain();
  v.addressable_ = addressable;
  // Without an owner nothing keeps the storage alive, so the value is marked borrowed and Owned()
  // will copy it.
  v.borrowed_ = owner == nullptr;
  return v;
}

// Read-only wins over the caller's request: Index() asks for addressable slice elements, but on a
// slice viewed from a const object the result is not addressable. The flag is handed on, so parts
// of parts obey it too.
Value Value::part(const dyn::Type* type, const dyn::Rep* rep, const void* storage,
                  bool addressable) const {
  Value v = FromStorage(type, rep, storage, owner_, addressable && !readOnly_);
  v.readOnly_ = readOnly_;
  return v;
}

// Inline storage is for small trivially copyable values without parts: a part of a value points
// into its storage, and a Value's own bytes move with it.
bool Value::fitsInline(const dyn::Rep* rep) {
  // The buffer is 16 bytes aligned to 8: a trivial 16-byte rep without parts fits, a 24-byte one
  // goes to a block. An 8-byte struct that exposes fields goes to a block as well, whatever its
  // size.
  return rep->trivial && rep->size <= sizeof inline_ && rep->align <= kInlineAlign &&
         !rep->fields && !rep->index && !rep->held;
}

// The value is published (type, owner) only once its storage is constructed, so a constructor
// that throws leaves nothing to destroy.
Value Value::own(const dyn::Rep* rep, const dyn::Type* type, const void* src) {
  const dyn::Type* t = type ? type : rep->type();
  // Copying needs the rep's copy and making a zero value needs its construct; a rep may lack one
  // and still serve the other.
  if (src ? !rep->copy : !rep->construct) return ownCanonical(rep, t, src);
  auto init = [&](void* at) {
    if (src) {
      rep->copy(at, src);
    } else {
      rep->construct(at);
    }
  };
  Value v;
  if (fitsInline(rep)) {
    init(v.inline_);
  } else {
    v.owner_ = detail::Block::Make(rep, init);
    // Make returns a block with no references, so this Retain supplies the one that the destructor
    // of `v` gives back.
    v.owner_->Retain();
    v.ptr_ = v.owner_->storage();
  }
  v.type_ = t;
  v.rep_ = rep;
  return v;
}

// A C++ object that cannot be copied (or made) in its own rep is made in the canonical storage of
// its type, filled through that rep's assign from a view of the object.
Value Value::ownCanonical(const dyn::Rep* rep, const dyn::Type* type, const void* src) {
  const dyn::Rep* into = type->CanonicalRep();
  // Requiring construct of the canonical rep means that NewOf below builds the value directly and
  // does not come back here.
  if (!into || into == rep || !into->construct || (src && !into->assign))
    Panic(RuntimeError("dyn: a value of type " + type->String() + " held as C++ type " +
                       rep->cppName + " cannot be " + (src ? "copied" : "made")));
  Value v = NewOf(into, type);
  // The view has no owner and is not addressable; it only serves as the source while assign runs.
  if (src) into->assign(const_cast<void*>(v.Data()), FromStorage(type, rep, src, nullptr, false));
  return v;
}

Value Value::CopyOf(const dyn::Rep* rep, const void* src, const dyn::Type* type) {
  return own(rep, type, src);
}

Value Value::NewOf(const dyn::Rep* rep, const dyn::Type* type) { return own(rep, type, nullptr); }

Value Value::TakeText(std::string&& text) {
  Value v = NewOf(detail::Mapping<std::string>::rep());
  *static_cast<std::string*>(const_cast<void*>(v.Data())) = std::move(text);
  return v;
}

// A null type gives the absent value, while a type without canonical storage panics.
Value Zero(const Type* t) {
  if (!t) return Value();
  if (!t->CanonicalRep()) Panic(RuntimeError("dyn: no storage is known for type " + t->String()));
  return Value::NewOf(t->CanonicalRep(), t);
}

[[noreturn]] void KindPanic(const char* op, const Value& v) {
  std::string what = v.IsValid() ? std::string(KindName(v.Kind())) + " Value" : "zero Value";
  Panic(RuntimeError(std::string("dyn: call of Value.") + op + " on " + what));
}

void Value::requireKind(bool ok, const char* op) const {
  if (!ok) KindPanic(op, *this);
}

// The absent value has no type to ask and reports Invalid, so the kind switches below reach their
// default and panic before touching the null rep_.
dyn::Kind Value::Kind() const { return type_ ? type_->Kind() : dyn::Kind::Invalid; }

namespace {
template <class L>
struct BoolLoad : std::is_same<L, bool> {};
template <class L>
struct SignedLoad : std::bool_constant<std::is_integral_v<L> && std::is_signed_v<L>> {};
// C++ counts bool as an unsigned integral type, so it is excluded here; otherwise Uint() would
// accept a bool and return 0 or 1.
template <class L>
struct UnsignedLoad
    : std::bool_constant<std::is_integral_v<L> && std::is_unsigned_v<L> && !BoolLoad<L>::value> {};
template <class L>
struct ComplexLoad : std::bool_constant<detail::kIsComplex<L>> {};

// The scalar as an R, for the kinds whose load type is in `Family`; a panic for `op` otherwise.
template <class R, template <class> class Family>
R scalarAs(const Value& v, const char* op) {
  auto other = [&]() -> R { KindPanic(op, v); };
  return detail::VisitScalar(
      v.Kind(), v.Data(),
      [&](auto x) -> R {
        // The test is made at compile time because R(x) does not compile for every pair, such as
        // int64_t from a complex number. Within a family the value is converted: an int8_t of -5
        // comes out of Int() as -5, while Uint() panics on it.
        if constexpr (Family<decltype(x)>::value) {
          return R(x);
        } else {
          return other();
        }
      },
      other);
}
}  // namespace

bool Value::Bool() const { return scalarAs<bool, BoolLoad>(*this, "Bool"); }
int64_t Value::Int() const { return scalarAs<int64_t, SignedLoad>(*this, "Int"); }
uint64_t Value::Uint() const { return scalarAs<uint64_t, UnsignedLoad>(*this, "Uint"); }
double Value::Float() const { return scalarAs<double, std::is_floating_point>(*this, "Float"); }
std::complex<double> detail::ComplexOf(const Value& v) {
  return scalarAs<std::complex<double>, ComplexLoad>(v, "Complex");
}

// The returned view does not hold a reference, so it must not be used after the storage behind it
// is gone.
std::string_view Value::String() const {
  requireKind(Kind() == dyn::Kind::String && rep_->text, "String");
  return rep_->text(Data());
}

int64_t Value::Len() const {
  switch (Kind()) {
    case dyn::Kind::Array:
    case dyn::Kind::Chan:
    case dyn::Kind::Map:
    case dyn::Kind::Slice:
    case dyn::Kind::String:
      return rep_->len(Data());
    default:
      KindPanic("Len", *this);
  }
}

int64_t Value::Cap() const {
  switch (Kind()) {
    case dyn::Kind::Array:
    case dyn::Kind::Chan:
    case dyn::Kind::Slice:
      return rep_->cap(Data());
    default:
      KindPanic("Cap", *this);
  }
}

Value Value::Index(int64_t i) const {
  switch (Kind()) {
    case dyn::Kind::Array:
    case dyn::Kind::Slice:
      // A slice's elements live in storage it shares, so they have addresses wherever the slice
      // value itself is held; an array's elements are as addressable as the array.
      return part(type_->Elem(), rep_->elem(), rep_->index(Data(), i),
                  Kind() == dyn::Kind::Slice || addressable_);
    case dyn::Kind::String: {
      std::string_view s = String();
      // string_view does not check its index, so the range is tested here: with length 3, indexes
      // 0 to 2 pass and -1 or 3 panics. The index counts bytes, not characters, and the cast makes
      // a byte 0xFF read as 255 even where char is signed.
      if (i < 0 || i >= static_cast<int64_t>(s.size()))
        detail::IndexPanic(i, static_cast<int64_t>(s.size()));
      return Value(static_cast<unsigned char>(s[i]));
    }
    default:
      KindPanic("Index", *this);
  }
}

std::vector<Value> Value::MapKeys() const {
  std::vector<Value> keys;
  MapRange([&](const Value& k, const Value&) {
    keys.push_back(k);
    return true;
  });
  return keys;
}

Value Value::MapIndex(const Value& key) const {
  requireKind(Kind() == dyn::Kind::Map, "MapIndex");
  const void* v = rep_->find(Data(), key);
  if (!v) return Value();
  // Entries are not addressable even when the map is, so Addr() on one panics.
  return part(type_->Elem(), rep_->elem(), v, false);
}

int Value::NumField() const {
  requireKind(Kind() == dyn::Kind::Struct, "NumField");
  return type_->NumField();
}

Value Value::Field(int i) const {
  requireKind(Kind() == dyn::Kind::Struct, "Field");
  // The layout comes from the rep and the field's dynamic type from type_, both at the same index,
  // so the two lists must agree in order and number.
  auto fields = rep_->fields();
  if (i < 0 || i >= static_cast<int>(fields.size()))
    detail::IndexPanic(i, static_cast<int64_t>(fields.size()));
  const auto& f = fields[i];
  return part(type_->Field(i).type, f.rep(), static_cast<const char*>(Data()) + f.offset,
              addressable_);
}

bool Value::HasVisibleTarget() const { return rep_ && rep_->elem && rep_->elem() != nullptr; }

Value Value::Elem() const {
  switch (Kind()) {
    case dyn::Kind::Pointer: {
      const void* target = rep_->address(Data());
      // Tested before visibility, so a nil pointer to a class the platform cannot see into gives
      // the absent value and not a panic.
      if (!target) return Value();
      if (!HasVisibleTarget())
        Panic(RuntimeError("dyn: the object behind " + type_->String() +
                           " is a C++ object the platform cannot see into and has no dynamic "
                           "value"));
      // Uses FromStorage and not part(), so the read-only mark stops at a pointer and the target
      // is addressable. The pointer's owner is passed on because Addr() stores the target's block
      // there; with no owner the target counts as borrowed.
      return FromStorage(type_->Elem(), rep_->elem(), target, owner_, true);
    }
    case dyn::Kind::Interface:
      return content();
    default:
      KindPanic("Elem", *this);
  }
}

Value Value::Content() const {
  if (Kind() == dyn::Kind::Interface) return content();
  return *this;
}

// Interface storage has two forms. Without `held` the slot is itself a Value, returned as a copy
// with its own owner. With it, the rep reports the object inside and its rep, and the result is a
// view in place that shares this value's owner; a null object means the slot is empty.
Value Value::content() const {
  if (!rep_->held) return *static_cast<const Value*>(Data());
  const dyn::Rep* r = nullptr;
  const void* held = rep_->held(Data(), &r);
  if (!held) return Value();
  return part(r->type(), r, held, addressable_);
}

Elements::Elements(const Value& sequence) : sequence_(sequence), len_(sequence.Len()) {
  const dyn::Rep* r = sequence.Rep();
  // An empty sequence gets no table, so indexing it falls through to Index().
  if (r->gather && len_ > 0) {
    scattered_ = new const void*[static_cast<size_t>(len_)];
    r->gather(sequence.Data(), scattered_);
  }
}

Elements::Elements(const Elements& other) : sequence_(other.sequence_), len_(other.len_) {
  if (other.scattered_) {
    // The destructor deletes the table, so each copy needs its own; sharing one would free it
    // twice. The addresses inside stay valid because both copies refer to the same sequence.
    scattered_ = new const void*[static_cast<size_t>(len_)];
    std::copy(other.scattered_, other.scattered_ + len_, scattered_);
  }
}

Elements& Elements::operator=(const Elements& other) {
  if (this != &other) {
    // The allocation happens before anything changes, so if it throws this object keeps its old
    // state. After the swaps, the destructor of `copy` frees the old table.
    Elements copy(other);
    std::swap(sequence_, copy.sequence_);
    std::swap(len_, copy.len_);
    std::swap(scattered_, copy.scattered_);
  }
  return *this;
}

Elements::~Elements() { delete[] scattered_; }

Value Elements::operator[](int64_t i) const {
  if (!scattered_) return sequence_.Index(i);
  // The table is a plain array, so the range is checked here.
  if (i < 0 || i >= len_) detail::IndexPanic(i, len_);
  return sequence_.part(sequence_.Type()->Elem(), sequence_.Rep()->elem(),
                        scattered_[static_cast<size_t>(i)], true);
}

bool Value::IsNil() const {
  requireKind(IsNillable(Kind()), "IsNil");
  return rep_->isNil(Data());
}

uintptr_t Value::Pointer() const {
  switch (Kind()) {
    case dyn::Kind::Pointer:
    case dyn::Kind::Chan:
    case dyn::Kind::Func:
    case dyn::Kind::Map:
    case dyn::Kind::Slice:
    case dyn::Kind::UnsafePointer:
      return reinterpret_cast<uintptr_t>(rep_->address(Data()));
    default:
      KindPanic("Pointer", *this);
  }
}

std::vector<Value> Value::Call(std::span<const Value> args) const {
  // Comes before the kind check so that calling the absent value reports a nil dereference, as
  // calling a nil func does, and not a wrong kind.
  if (!IsValid()) RuntimePanic("invalid memory address or nil pointer dereference");
  requireKind(Kind() == dyn::Kind::Func, "Call");
  if (rep_->isNil(Data())) RuntimePanic("invalid memory address or nil pointer dereference");
  return rep_->call(Data(), args);
}

std::vector<Value> Value::Call(std::initializer_list<Value> args) const {
  return Call(std::span<const Value>(args.begin(), args.size()));
}

namespace {
// A method bound to its receiver: the storage of a func value made by MethodByName.
struct BoundMethod {
  Value receiver;
  const Method* method = nullptr;
};
// Built once, on first use, so bound methods share one rep address. Only the receiver and method
// pointer differ between values; the func type is supplied separately by MethodByName.
const Rep* boundMethodRep() {
  static const Rep rep = [] {
    Rep r = detail::BaseRep<BoundMethod>(nullptr);
    r.cppName = "bound method";
    // MethodByName gives the absent value for a method without invoke, so a bound method is never
    // nil.
    r.isNil = [](const void*) { return false; };
    // The address is that of the method's code, so the same method bound to two receivers gives
    // equal Pointer() results.
    r.address = [](const void* p) {
      return reinterpret_cast<const void*>(static_cast<const BoundMethod*>(p)->method->invoke);
    };
    r.call = [](const void* p, std::span<const Value> args) {
      auto* b = static_cast<const BoundMethod*>(p);
      return b->method->invoke(b->receiver, args);
    };
    return r;
  }();
  return &rep;
}
}  // namespace

Value Value::MethodByName(std::string_view name) const {
  if (!IsValid()) return Value();
  const dyn::Method* m = type_->MethodByName(name);
  Value receiver = *this;
  if (!m && CanAddr() && Kind() != dyn::Kind::Pointer && Kind() != dyn::Kind::Interface) {
    // An addressable value also has the methods of its pointer type.
    Value p = Addr();
    m = p.Type()->MethodByName(name);
    receiver = p;
  }
  if (!m || !m->invoke) return Value();
  // The func value may outlive a borrowed receiver, so it keeps an owning copy and the method then
  // runs on that copy. A receiver made by Addr() is not borrowed and still points at the original
  // object.
  BoundMethod bound{receiver.Owned(), m};
  return CopyOf(boundMethodRep(), &bound, m->func);
}

Value Value::Addr() const {
  if (!CanAddr()) Panic(RuntimeError("dyn: Addr of a value that has no address"));
  const dyn::Rep* prep = rep_->pointer ? rep_->pointer() : nullptr;
  const dyn::Type* pt = types::PointerTo(type_);
  if (!prep)
    Panic(RuntimeError("dyn: no pointer storage is known for " + type_->String() + " held as " +
                       rep_->cppName));
  const void* target = Data();
  Value p = NewOf(prep, pt);
  prep->setAddress(const_cast<void*>(p.Data()), target);
  // The pointer keeps its target's block alive through its own owner_. This relies on the
  // pointer's storage being inline: p.owner_ must still be null here, since the assignment
  // releases no earlier block.
  if (owner_) {
    owner_->Retain();
    p.owner_ = owner_;
  }
  return p;
}

Value Value::Owned() const {
  // A value that already owns its storage is returned sharing the same block; this is not a deep
  // copy.
  if (!borrowed_) return *this;
  // A rep without assign (a text view) is copied into the canonical storage of the type; an
  // interface slot is filled through its assign, which makes what it holds owning as well.
  const dyn::Rep* into = rep_->assign ? rep_ : type_->CanonicalRep();
  // A rep that has assign and is not an interface matches `into == rep_` and is copied directly.
  // What goes on below is an interface, or a rep without assign whose type has a different
  // canonical one.
  if (!into || (into == rep_ && Kind() != dyn::Kind::Interface)) return CopyOf(rep_, Data(), type_);
  Value v = NewOf(into, type_);
  into->assign(const_cast<void*>(v.Data()), *this);
  return v;
}

}  // namespace dyn
