// Value: a dynamic value, that is a run-time type plus storage, or the absent value (no type).
//
// Copying a Value is cheap: small trivially copyable storage without parts (scalars, string
// views, raw pointers) lives inline; anything else lives in a reference-counted block shared by
// the copies, or is borrowed from a C++ object that outlives the Value (Borrow). Elements, fields
// and pointer targets are Values that point into the real storage of their container, so their
// addresses are real, and keep that container's block alive.
//
// Borrowing is a property of the value (IsBorrowed); whatever keeps a value beyond the call that
// received it (errors, panics, interface slots, the elements of the layer's containers) keeps
// Owned(), a copy with storage of its own.
//
// Addressable (CanAddr) are pointer targets, the elements of a slice, and the fields and array
// elements of an addressable value. A value held by copy is not, nor is one borrowed from a const
// C++ object, and nothing reached from the latter without going through a pointer is either.
//
// Operations that the kind does not allow raise a panic (panic.h) with a clear message; nothing
// here has undefined behaviour on a well-formed Value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dyn/internal/atomic_word.h"
#include "dyn/internal/register_fallback.h"
#include "dyn/internal/rep.h"
#include "dyn/kind.h"
#include "dyn/type.h"

namespace dyn {

namespace detail {
// Reference-counted storage for one value of a rep; the storage follows the header, at the first
// offset aligned for the rep, in memory aligned for it.
//
// Releasing the last reference destroys the value, which may release the last references of the
// blocks it holds, and so on down a nesting of any depth. A block whose turn comes while another
// block of the same thread is being destroyed waits in that thread's pending list instead, and
// the outermost release frees the list's blocks one after another, so the stack never holds more
// than one destruction at a time.
struct Block {
  int64_t refs;  // only through CountUp and CountDown (atomic_word.h)
  const Rep* rep;
  Block* nextPending;  // the link of the pending list while the block waits there
  void* storage() { return reinterpret_cast<char*>(this) + storageOffset(rep); }
  // A block holding the value of `rep` that `init(storage)` constructs, with no references yet.
  // When init throws, the raw memory is freed, nothing is destroyed, and the exception goes on.
  template <class Init>
  static Block* Make(const Rep* rep, Init&& init) {
    Block* b = allocate(rep);
    try {
      init(b->storage());
    } catch (...) {
      deallocate(b);
      throw;
    }
    return b;
  }
  void Release() noexcept;
  void Retain() noexcept { CountUp(refs); }

 private:
  static size_t alignment(const Rep* rep) {
    return rep->align > alignof(Block) ? rep->align : alignof(Block);
  }
  static size_t storageOffset(const Rep* rep) {
    return (sizeof(Block) + rep->align - 1) & ~size_t{rep->align - 1};  // align: a power of two
  }
  static Block* allocate(const Rep* rep);
  static void deallocate(Block* b) noexcept;
  void destroy() noexcept;
};

template <class T, class Enable = void>
struct Mapping;  // the C++ type to dynamic type table (mapping.h)
// The argument by which argument-dependent lookup finds the rows that feature headers add to the
// table for types declared elsewhere (dynRow, mapping.h): namespace dyn::detail is associated with
// it whatever T is.
template <class T>
struct RowKey {};
}  // namespace detail

class Value {
 public:
  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}  // NOLINT: the absent value
  Value(const Value& o) noexcept;
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o) noexcept;
  Value& operator=(Value&& o) noexcept;
  ~Value() {
    if (owner_) owner_->Release();
  }

  // Any C++ value of the mapping table (mapping.h) converts implicitly, making an owning copy.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Value> && requires {
    detail::Mapping<std::remove_cvref_t<T>>::kMapped;
  }) Value(const T& x);  // NOLINT(google-explicit-constructor)

  // A view of `x` without copying, valid while `x` lives. It is read-only: neither the view nor
  // its parts are addressable (targets of pointers in it are). A C++ type that is not held as
  // itself (mapping.h) is converted instead, as by the constructor.
  template <class T>
  static Value Borrow(const T& x);
  // A temporary dies at the end of the statement that made it, and a view of it would outlive
  // it: keep the object in a variable, or convert it (Value(x)) to own a copy.
  template <class T>
  static Value Borrow(const T&& x) = delete;

  // A value of type `type` whose storage (of rep `rep`) is at `storage`, kept alive by `owner`;
  // with no owner the value is borrowed. For the mapping layer and for containers.
  static Value FromStorage(const dyn::Type* type, const dyn::Rep* rep, const void* storage,
                           detail::Block* owner, bool addressable);
  // A fresh zero value of rep `rep` in owned storage, viewed as `type` (rep->type() when null).
  static Value NewOf(const dyn::Rep* rep, const dyn::Type* type = nullptr);
  // A copy of the object at `src` (held in rep `rep`), in storage of its own. A C++ object that
  // cannot be copied (a std::unique_ptr, a view such as std::span) is copied into the canonical
  // storage of its type instead (a raw pointer, a dyn::Slice); where there is none, NewOf and
  // CopyOf panic.
  static Value CopyOf(const dyn::Rep* rep, const void* src, const dyn::Type* type = nullptr);
  // A string value that takes `text` over instead of copying it, as Value(text) would: for texts
  // of hundreds of megabytes.
  static Value TakeText(std::string&& text);

  bool IsValid() const { return type_ != nullptr; }
  const dyn::Type* Type() const { return type_; }
  dyn::Kind Kind() const;
  const dyn::Rep* Rep() const { return rep_; }

  bool Bool() const;
  int64_t Int() const;    // any signed integer kind
  uint64_t Uint() const;  // any unsigned integer kind, uintptr included
  double Float() const;   // float kinds
  // Complex kinds: a std::complex<double>. Defined in dyn/complex.h, which a caller includes (so
  // that this header needs no <complex>).
  inline auto Complex() const;
  std::string_view String() const;  // string kinds

  int64_t Len() const;           // array, chan, map, slice, string
  int64_t Cap() const;           // array, chan, slice
  Value Index(int64_t i) const;  // array, slice (addressable element), string (a byte)

  std::vector<Value> MapKeys() const;
  Value MapIndex(const Value& key) const;  // the absent value when the key is missing
  // Visits the entries in the map's own order; stops when `visit` returns false.
  template <class F>
  void MapRange(F&& visit) const;

  int NumField() const;
  Value Field(int i) const;

  // Pointer target (the absent value for a nil pointer), or what an interface value holds (the
  // object a std::optional or std::variant slot holds, viewed in place).
  Value Elem() const;
  // Pointer: whether its target has a dynamic value at all; false for a C++ object the platform
  // cannot see into (of an interface class, or of a class without a row), which only has an
  // address.
  bool HasVisibleTarget() const;
  // What an interface value holds; any other value itself. Elements of []interface {} and fields
  // of interface type are interface values: this is the value "with its own dynamic type".
  Value Content() const;
  bool IsNil() const;  // chan, func, interface, map, pointer, slice
  // pointer target, chan/map object, func code, slice data, unsafe.Pointer value; 0 for nil.
  uintptr_t Pointer() const;

  std::vector<Value> Call(std::span<const Value> args) const;
  // Out of line: an inline body would compile std::vector<Value>'s members in every file.
  std::vector<Value> Call(std::initializer_list<Value> args) const;
  // The method `name` bound to this value, as a func value; the absent value when the type has
  // no such method (for an addressable value, pointer-receiver methods are found as well).
  Value MethodByName(std::string_view name) const;

  // This value converted to type `to`, in exactly the cases of Type::ConvertibleTo (numbers,
  // integer to string, strings to and from byte and code-point slices, the same underlying type,
  // channel direction, interfaces the type implements); panics otherwise. See convert.cpp for the
  // rules of truncation, rounding and saturation.
  Value Convert(const dyn::Type* to) const;

  bool CanAddr() const { return addressable_; }
  Value Addr() const;  // a pointer to this addressable value

  // The same value with storage of its own: a borrowed value is copied (a text view becomes a
  // std::string, an interface value owns what it holds); anything else is returned as it is.
  // Pointers keep pointing where they pointed.
  Value Owned() const;
  // Whether the storage, or the text it views, belongs to a C++ object outside every Value: a
  // Borrow and the parts of one, or a pointer target that no Value keeps alive.
  bool IsBorrowed() const { return borrowed_; }

  // The C++ object held, when its storage is exactly a T. Panics otherwise.
  template <class T>
  const T& As() const;
  template <class T>
  bool Is() const;

  // Raw access for the platform's algorithms.
  const void* Data() const { return ptr_ ? ptr_ : static_cast<const void*>(inline_); }
  detail::Block* Owner() const { return owner_; }

 private:
  friend class Elements;
  // A value of `rep` in storage of its own, copied from `src` (made zero when null).
  static Value own(const dyn::Rep* rep, const dyn::Type* type, const void* src);
  static Value ownCanonical(const dyn::Rep* rep, const dyn::Type* type, const void* src);
  // What an interface value holds.
  Value content() const;
  static bool fitsInline(const dyn::Rep* rep);
  // A part of this value (element, field, map entry) at `storage`: kept alive by the same owner,
  // read-only when this value is.
  Value part(const dyn::Type* type, const dyn::Rep* rep, const void* storage,
             bool addressable) const;
  void requireKind(bool ok, const char* op) const;

  const dyn::Type* type_ = nullptr;
  const dyn::Rep* rep_ = nullptr;
  void* ptr_ = nullptr;  // null with a type: the storage is inline_
  detail::Block* owner_ = nullptr;
  static constexpr size_t kInlineAlign = 8;
  alignas(kInlineAlign) unsigned char inline_[16] = {};
  bool addressable_ = false;
  bool borrowed_ = false;
  // Viewed from a const C++ object (Borrow): none of its parts is addressable, the elements of
  // its slices included, since a pointer to one would allow writing to the object.
  bool readOnly_ = false;
};

// The elements of an array or slice by index, each in constant time. Index(i) of a node-based
// container (std::list, std::set, ...) walks i nodes; here their addresses are gathered once, so a
// loop over every element costs what a loop over a vector costs. Valid while `sequence` lives.
class Elements {
 public:
  explicit Elements(const Value& sequence);
  Elements(const Elements& other);
  Elements& operator=(const Elements& other);
  ~Elements();
  int64_t Len() const { return len_; }
  Value operator[](int64_t i) const;

 private:
  Value sequence_;
  int64_t len_;
  // The element addresses of a node-based container, len_ of them; null for any other. An array
  // of its own: a std::vector member would make every file that includes this compile the class.
  const void** scattered_ = nullptr;
};

inline Value ValueOf(const Value& v) { return v; }

// The zero value of a type.
Value Zero(const Type* t);

template <class T>
const Type* TypeOf();

// Panics with a dyn run-time error for `op` on the wrong kind of value.
[[noreturn]] void KindPanic(const char* op, const Value& v);

}  // namespace dyn

#include "dyn/internal/mapping.h"
