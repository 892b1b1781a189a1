#include "dyn/deep_equal.h"

#include <complex>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/internal/format_printer.h"
#include "dyn/internal/scalar.h"

namespace dyn {

namespace {

using detail::LoadScalar;

// Scalars compare in place, loaded as their kind's type; only texts and unsafe pointers ask their
// rep.
bool scalarEqual(Kind k, const void* p, const Rep* rp, const void* q, const Rep* rq) {
  return detail::VisitScalar(
      k, p, [q](auto x) { return x == LoadScalar<decltype(x)>(q); },
      [&] {
        if (k == Kind::String) return rp->text(p) == rq->text(q);
        if (k == Kind::UnsafePointer) return rp->address(p) == rq->address(q);
        return false;
      });
}

// Kinds whose equality is equality of their bytes.
bool bytewise(Kind k) { return k == Kind::Bool || IsInteger(k); }

enum class Verdict { Unequal, Equal, Unknown };

Verdict verdictOf(bool equal) { return equal ? Verdict::Equal : Verdict::Unequal; }

// The elements of an array or slice as one C++ array, or null when the rep does not lay them out
// contiguously (node-based containers, std::deque; the check keeps any other rep on the general
// path as well).
const char* contiguousElements(const Value& v, int64_t n, size_t size) {
  const Rep* r = v.Rep();
  if (!r->address || !r->index || r->gather) return nullptr;
  auto* first = static_cast<const char*>(r->address(v.Data()));
  if (n == 0) return first;
  if (static_cast<const char*>(r->index(v.Data(), 0)) != first ||
      static_cast<const char*>(r->index(v.Data(), n - 1)) != first + (n - 1) * size)
    return nullptr;
  return first;
}

template <class T>
bool elementsEqual(const char* p, const char* q, int64_t n) {
  for (int64_t i = 0; i < n; i++)
    if (!(LoadScalar<T>(p + i * sizeof(T)) == LoadScalar<T>(q + i * sizeof(T)))) return false;
  return true;
}

bool stringsEqual(const char* p, const char* q, int64_t n) {
  auto* a = reinterpret_cast<const std::string*>(p);
  auto* b = reinterpret_cast<const std::string*>(q);
  for (int64_t i = 0; i < n; i++)
    if (a[i] != b[i]) return false;
  return true;
}

// Arrays and slices of a scalar element type, compared in place without making element values:
// memcmp where the bytes decide, a typed loop where they do not (NaN, -0, texts).
Verdict scalarElements(const Value& a, const Value& b, int64_t n) {
  Kind k = a.Type()->Elem()->Kind();
  if (!IsBasic(k) || !a.Rep()->elem || !b.Rep()->elem) return Verdict::Unknown;
  const Rep* ra = a.Rep()->elem();
  const Rep* rb = b.Rep()->elem();
  if (ra->size != rb->size) return Verdict::Unknown;
  size_t size = ra->size;
  const char* p = contiguousElements(a, n, size);
  const char* q = contiguousElements(b, n, size);
  if (!p || !q) return Verdict::Unknown;
  if (n == 0) return Verdict::Equal;
  if (bytewise(k)) return verdictOf(std::memcmp(p, q, static_cast<size_t>(n) * size) == 0);
  Verdict numbers = detail::VisitBasicKind(k, [&](auto row) {
    using L = typename decltype(row)::Load;
    if constexpr (std::is_floating_point_v<L> || detail::kIsComplex<L>) {
      return verdictOf(elementsEqual<L>(p, q, n));
    } else {
      return Verdict::Unknown;
    }
  });
  if (numbers != Verdict::Unknown) return numbers;
  if (k == Kind::String && ra == &detail::kStringRep && rb == &detail::kStringRep)
    return verdictOf(stringsEqual(p, q, n));
  for (int64_t i = 0; i < n; i++)
    if (!scalarEqual(k, p + i * size, ra, q + i * size, rb)) return Verdict::Unequal;
  return Verdict::Equal;
}

// Key kinds whose == is plain value equality, so two std::map of one C++ type that hold equal keys
// list them in the same order.
bool zippableKey(Kind k) { return k == Kind::Bool || IsInteger(k) || k == Kind::String; }

// Whether values of interface type `t` in rep `r` are dyn::Value slots (not std::optional or
// std::variant slots).
bool isValueSlot(const Type* t, const Rep* r) { return t->Kind() == Kind::Interface && !r->held; }
const Value& slotContent(const Value& slot) { return *static_cast<const Value*>(slot.Data()); }

// A pair of storage locations (or of referenced storage, for slices and maps) under comparison.
struct Visit {
  uintptr_t a, b;
  const Type* type;  // null marks a free slot
  int64_t len;
  bool operator==(const Visit&) const = default;
};

// The pairs met so far: open addressing over a power-of-two table, since a long list records one
// pair per node and node-based sets spend their time in the allocator.
class VisitSet {
 public:
  // Records the pair; false when it was recorded before.
  bool Insert(const Visit& v) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t mask = slots_.size() - 1;
    for (size_t i = hash(v) & mask;; i = (i + 1) & mask) {
      if (!slots_[i].type) {
        slots_[i] = v;
        count_++;
        return true;
      }
      if (slots_[i] == v) return false;
    }
  }

 private:
  static size_t hash(const Visit& v) {
    uint64_t h = v.a * 0x9E3779B97F4A7C15ull;
    h ^= (v.b + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= (reinterpret_cast<uintptr_t>(v.type) + static_cast<uint64_t>(v.len)) *
         0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
  void grow() {
    std::vector<Visit> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Visit{});
    count_ = 0;
    for (const Visit& v : old)
      if (v.type) Insert(v);
  }
  std::vector<Visit> slots_;
  size_t count_ = 0;
};

// One deep comparison. Every rule of deep equality is a conjunction, so a pair met again while it
// is being compared may count as equal (any difference below it is found on the first visit), and
// pairs beyond the depth bound may be compared later, from a work list, in any order.
//
// Every cycle passes through the target of a pointer, the elements of a slice or the entries of a
// map, so recording addressable arrays, structs and interface slots, and slices and maps by the
// storage they refer to, makes every walk finish. Pairs that cannot lead back to themselves (a
// struct of scalars, a slice of numbers) are not recorded.
class Comparison {
 public:
  bool Run(const Value& a, const Value& b) {
    if (!equal(a, b, 0)) return false;
    while (!deferred_.empty()) {
      std::pair<Value, Value> next = std::move(deferred_.back());
      deferred_.pop_back();
      if (!equal(next.first, next.second, 0)) return false;
    }
    return true;
  }

 private:
  // Deep enough for any ordinary data, shallow enough for a small thread stack under sanitizers.
  static constexpr int kMaxDepth = 128;

  // Records the pair; true when it was recorded before.
  bool seen(uintptr_t x, uintptr_t y, const Type* t, int64_t len) {
    if (x > y) std::swap(x, y);
    return !visited_.Insert(Visit{x, y, t, len});
  }
  bool seen(const void* x, const void* y, const Type* t) {
    return seen(reinterpret_cast<uintptr_t>(x), reinterpret_cast<uintptr_t>(y), t, 0);
  }

  bool equal(const Value& a, const Value& b, int depth) {
    const Type* t = a.Type();
    if (t != b.Type()) return false;
    if (!t) return true;
    Kind k = t->Kind();
    if (IsBasic(k)) return scalarEqual(k, a.Data(), a.Rep(), b.Data(), b.Rep());
    switch (k) {
      case Kind::Chan:
        return a.Pointer() == b.Pointer();
      case Kind::Func:
        return a.IsNil() && b.IsNil();
      default:
        break;
    }
    if (depth >= kMaxDepth) {
      deferred_.emplace_back(a, b);
      return true;
    }
    switch (k) {
      case Kind::Interface:
        // A dyn::Value slot is compared through what it holds, without copying that.
        if (isValueSlot(t, a.Rep()) && isValueSlot(t, b.Rep()))
          return interfaces(a, b, slotContent(a), slotContent(b), depth);
        return interfaces(a, b, a.Content(), b.Content(), depth);
      case Kind::Pointer:
        return pointers(a, b, depth);
      case Kind::Array:
        return sequences(a, b, t->Len(), depth);
      case Kind::Slice:
        return slices(a, b, depth);
      case Kind::Map:
        return maps(a, b, depth);
      case Kind::Struct:
        return structs(a, b, depth);
      default:
        return false;
    }
  }

  bool interfaces(const Value& a, const Value& b, const Value& contentA, const Value& contentB,
                  int depth) {
    // Recorded because a cycle may pass through nothing else (a dynamic value that holds a
    // pointer to itself); a slot holding a scalar cannot lead back.
    if (contentA.IsValid() && !IsBasic(contentA.Kind()) && a.CanAddr() && b.CanAddr() &&
        seen(a.Data(), b.Data(), a.Type()))
      return true;
    return equal(contentA, contentB, depth + 1);
  }

  bool pointers(const Value& a, const Value& b, int depth) {
    uintptr_t pa = a.Pointer(), pb = b.Pointer();
    if (pa == pb) return true;
    if (!pa || !pb) return false;
    // A C++ object behind a pointer to an interface class has no dynamic value to compare.
    if (!a.HasVisibleTarget() || !b.HasVisibleTarget()) return false;
    // Not recorded: a pointer target is addressable storage, recorded by its own kind below.
    return equal(a.Elem(), b.Elem(), depth + 1);
  }

  // Arrays, and slices once their headers agree.
  bool sequences(const Value& a, const Value& b, int64_t n, int depth) {
    if (a.Type()->Kind() == Kind::Array && a.CanAddr() && b.CanAddr() && a.Data() == b.Data())
      return true;
    Verdict v = scalarElements(a, b, n);
    if (v != Verdict::Unknown) return v == Verdict::Equal;
    if (a.Type()->Kind() == Kind::Array && a.CanAddr() && b.CanAddr() &&
        seen(a.Data(), b.Data(), a.Type()))
      return true;
    if (a.Rep() == b.Rep() && a.Rep()->nativeEqual) return a.Rep()->nativeEqual(a.Data(), b.Data());
    Elements ea(a), eb(b);
    for (int64_t i = 0; i < n; i++)
      if (!equal(ea[i], eb[i], depth + 1)) return false;
    return true;
  }

  // Slices of which at least one is a set (std::unordered_set): equal when their elements pair up
  // one to one, whatever their order. Deep equality is an equivalence on the elements that equal
  // anything, so pairing each element with the first unpaired equal one decides. Scalars are
  // sorted first and compared in order, which is the same for them and costs n log n.
  bool unorderedElements(const Value& a, const Value& b, int64_t n, int depth) {
    if (a.Rep() == b.Rep() && a.Rep()->nativeEqual) return a.Rep()->nativeEqual(a.Data(), b.Data());
    bool scalars = IsBasic(a.Type()->Elem()->Kind());
    std::vector<Value> xs = detail::SortedElements(a, scalars);
    std::vector<Value> ys = detail::SortedElements(b, scalars);
    if (scalars) {
      for (int64_t i = 0; i < n; i++)
        if (!equal(xs[i], ys[i], depth + 1)) return false;
      return true;
    }
    std::vector<bool> paired(static_cast<size_t>(n), false);
    for (const Value& x : xs) {
      bool found = false;
      for (size_t j = 0; j < ys.size() && !found; j++) {
        if (paired[j] || !equal(x, ys[j], depth + 1)) continue;
        paired[j] = found = true;
      }
      if (!found) return false;
    }
    return true;
  }

  bool slices(const Value& a, const Value& b, int depth) {
    bool nilA = a.IsNil(), nilB = b.IsNil();
    if (nilA || nilB) return nilA && nilB;
    int64_t n = a.Len();
    if (n != b.Len()) return false;
    uintptr_t pa = a.Pointer(), pb = b.Pointer();
    if (n == 0 || pa == pb) return true;
    // The element storage identifies a slice wherever its header lives.
    if (!IsBasic(a.Type()->Elem()->Kind()) && seen(pa, pb, a.Type(), n)) return true;
    if (a.Rep()->unordered || b.Rep()->unordered) return unorderedElements(a, b, n, depth);
    return sequences(a, b, n, depth);
  }

  bool structs(const Value& a, const Value& b, int depth) {
    bool addressable = a.CanAddr() && b.CanAddr();
    if (addressable && a.Data() == b.Data()) return true;
    // A class known by its own == (the types are identical, so the C++ classes are).
    if (a.Rep()->nativeEqual && a.Rep() == b.Rep()) return a.Rep()->nativeEqual(a.Data(), b.Data());
    const Type* t = a.Type();
    auto fa = a.Rep()->fields(), fb = b.Rep()->fields();
    int n = t->NumField();
    bool inPlace = fa.size() == static_cast<size_t>(n) && fb.size() == static_cast<size_t>(n);
    bool recorded = false;
    for (int i = 0; i < n; i++) {
      Kind k = t->Field(i).type->Kind();
      if (inPlace && IsBasic(k)) {
        if (!scalarEqual(k, static_cast<const char*>(a.Data()) + fa[i].offset, fa[i].rep(),
                         static_cast<const char*>(b.Data()) + fb[i].offset, fb[i].rep()))
          return false;
        continue;
      }
      // Only a struct with a composite field can be met again.
      if (!recorded) {
        recorded = true;
        if (addressable && seen(a.Data(), b.Data(), t)) return true;
      }
      if (!equal(a.Field(i), b.Field(i), depth + 1)) return false;
    }
    return true;
  }

  bool maps(const Value& a, const Value& b, int depth) {
    bool nilA = a.IsNil(), nilB = b.IsNil();
    if (nilA || nilB) return nilA && nilB;
    int64_t n = a.Len();
    if (n != b.Len()) return false;
    uintptr_t pa = a.Pointer(), pb = b.Pointer();
    if (n == 0 || pa == pb) return true;
    const Type* t = a.Type();
    if (!IsBasic(t->Elem()->Kind()) && seen(pa, pb, t, 0)) return true;
    const Rep* r = a.Rep();
    // Two maps of one C++ type of numbers and texts: their own == is exactly this comparison.
    if (r == b.Rep() && r->nativeEqual) return r->nativeEqual(a.Data(), b.Data());
    if (r == b.Rep() && r->orderedKeys && r->key && r->elem && zippableKey(t->Key()->Kind())) {
      Verdict v = zipMaps(a, b, n, depth);
      if (v != Verdict::Unknown) return v == Verdict::Equal;
    }
    if (r == b.Rep() && r->elem && r->find && isValueSlot(t->Elem(), r->elem()))
      return mapsOfSlots(a, b, depth);
    bool same = true;
    a.MapRange([&](const Value& key, const Value& value) {
      Value other = b.MapIndex(key);
      same = other.IsValid() && equal(value, other, depth + 1);
      return same;
    });
    return same;
  }

  // Two maps of one C++ type whose values are dyn::Value slots (the maps of JSON objects): each
  // entry of `a` looked up in `b` over the maps' own storage. The views made here are of storage
  // that `a` and `b` keep alive, and are what MapRange and MapIndex would give but for the
  // reference they hold: a slot's comparison reads no more of them than its address and content.
  bool mapsOfSlots(const Value& a, const Value& b, int depth) {
    struct Walk {
      Comparison* self;
      const Value* b;
      const Type* keyType;
      const Rep* keyRep;
      const Type* slotType;
      const Rep* slotRep;
      int depth;
      bool same;
    } walk{this,  &b,  a.Type()->Key(), a.Rep()->key(), a.Type()->Elem(), a.Rep()->elem(),
           depth, true};
    a.Rep()->forEach(a.Data(), &walk, [](void* c, const void* key, const void* slot) {
      auto& w = *static_cast<Walk*>(c);
      Value keyView = Value::FromStorage(w.keyType, w.keyRep, key, nullptr, false);
      const void* other = w.b->Rep()->find(w.b->Data(), keyView);
      w.same =
          other && w.self->equal(Value::FromStorage(w.slotType, w.slotRep, slot, nullptr, false),
                                 Value::FromStorage(w.slotType, w.slotRep, other, nullptr, false),
                                 w.depth + 1);
      return w.same;
    });
    return walk.same;
  }

  // Two maps of one ordered C++ type walk their keys in the same order: pair them up entry by
  // entry instead of looking each key up. Keys that do not pair up leave the verdict to the
  // lookup; paired keys with unequal values decide, since the lookup would find the same pair.
  Verdict zipMaps(const Value& a, const Value& b, int64_t n, int depth) {
    using Entries = std::vector<std::pair<const void*, const void*>>;
    Entries entries;
    entries.reserve(static_cast<size_t>(n));
    const Rep* r = a.Rep();
    r->forEach(a.Data(), &entries, [](void* c, const void* k, const void* v) {
      static_cast<Entries*>(c)->emplace_back(k, v);
      return true;
    });
    struct Walk {
      Comparison* self;
      const Value* a;
      const Value* b;
      const Entries* entries;
      size_t next;
      Kind keyKind, valueKind;
      const Rep* keyRep;
      const Rep* valueRep;
      const Type* valueType;
      int depth;
      Verdict verdict;
    } walk{this,
           &a,
           &b,
           &entries,
           0,
           a.Type()->Key()->Kind(),
           a.Type()->Elem()->Kind(),
           r->key(),
           r->elem(),
           a.Type()->Elem(),
           depth,
           Verdict::Equal};
    r->forEach(b.Data(), &walk, [](void* c, const void* key, const void* value) {
      auto& w = *static_cast<Walk*>(c);
      if (w.next >= w.entries->size()) {
        w.verdict = Verdict::Unknown;
        return false;
      }
      auto [keyA, valueA] = (*w.entries)[w.next++];
      bool sameKey =
          w.keyRep == &detail::kStringRep
              ? *static_cast<const std::string*>(keyA) == *static_cast<const std::string*>(key)
              : scalarEqual(w.keyKind, keyA, w.keyRep, key, w.keyRep);
      if (!sameKey) {
        w.verdict = Verdict::Unknown;
        return false;
      }
      bool same =
          IsBasic(w.valueKind)
              ? scalarEqual(w.valueKind, valueA, w.valueRep, value, w.valueRep)
              : w.self->equal(
                    Value::FromStorage(w.valueType, w.valueRep, valueA, w.a->Owner(), false),
                    Value::FromStorage(w.valueType, w.valueRep, value, w.b->Owner(), false),
                    w.depth + 1);
      if (!same) w.verdict = Verdict::Unequal;
      return same;
    });
    if (walk.verdict == Verdict::Equal && walk.next != entries.size()) return Verdict::Unknown;
    return walk.verdict;
  }

  VisitSet visited_;
  std::vector<std::pair<Value, Value>> deferred_;
};

// Out of line, so that the scalar path of DeepEqual does not pay for the comparison's frame.
[[gnu::noinline]] bool compositesEqual(const Value& a, const Value& b) {
  Comparison comparison;
  return comparison.Run(a, b);
}

}  // namespace

bool DeepEqual(const Value& a, const Value& b) {
  const Type* t = a.Type();
  if (t != b.Type()) return false;
  if (!t) return true;
  Kind k = t->Kind();
  // Scalars need no bookkeeping: the common case of the equality assertions stays a kind switch.
  if (IsBasic(k)) return scalarEqual(k, a.Data(), a.Rep(), b.Data(), b.Rep());
  return compositesEqual(a, b);
}

std::optional<bool> ContainsInPlace(const Value& sequence, const Value& element) {
  if (sequence.Kind() != Kind::Array && sequence.Kind() != Kind::Slice) return std::nullopt;
  const Rep* rep = sequence.Rep();
  if (!rep->nativeContains || !element.IsValid() || element.Rep() != rep->elem() ||
      element.Type() != sequence.Type()->Elem())
    return std::nullopt;
  return rep->nativeContains(sequence.Data(), element.Data());
}

}  // namespace dyn
