// The sequence rows of the mapping table: std::vector, dyn::Slice, std::array and C arrays.
// Included by mapping_composite.h only.
#pragma once

#include <array>
#include <vector>

#include "dyn/internal/mapping_composite.h"

namespace dyn {
namespace detail {

// Sequences ----------------------------------------------------------------------------------
// Per container: Elem, kArray; for slices len, cap, isNil and, where a slice of n zero elements
// can be made, make. Elements that lie one after another have data(s); others (kScattered:
// std::deque, std::list, std::set, ...) have at(s, i), in constant time or walking nodes, and
// where no make can serve, fill(s, from), which rebuilds the container from a value of its type.
// kUnordered: the order of the elements means nothing (std::unordered_set). mapping_std.h and
// mapping_std_shapes.h add the standard containers beyond std::vector and std::array.
template <class S>
struct SeqTraits;
// The flags of SeqTraits, as most containers have them.
struct SeqFlags {
  static constexpr bool kScattered = false;
  static constexpr bool kUnordered = false;
  static constexpr bool kNativeEqual = false;  // == of two is deep equality (numbers, texts)
};

template <class E>
struct SeqTraits<std::vector<E>> : SeqFlags {
  using Elem = E;
  static constexpr bool kArray = false;
  static int64_t len(const std::vector<E>& s) { return static_cast<int64_t>(s.size()); }
  // Capacity is no part of a std::vector's value: what it reserved is the allocator's business,
  // and two equal vectors must dump alike.
  static int64_t cap(const std::vector<E>& s) { return len(s); }
  static E* data(const std::vector<E>& s) { return const_cast<E*>(s.data()); }
  static bool isNil(const std::vector<E>&) { return false; }
  static void make(std::vector<E>& s, int64_t len, int64_t cap) {
    s.clear();
    s.reserve(static_cast<size_t>(cap));
    s.resize(static_cast<size_t>(len));
  }
};
template <class E>
struct SeqTraits<Slice<E>> : SeqFlags {
  using Elem = E;
  static constexpr bool kArray = false;
  static int64_t len(const Slice<E>& s) { return s.Len(); }
  static int64_t cap(const Slice<E>& s) { return s.Cap(); }
  static E* data(const Slice<E>& s) { return s.Data(); }
  static bool isNil(const Slice<E>& s) { return s.IsNil(); }
  static void make(Slice<E>& s, int64_t len, int64_t cap) { s = Slice<E>::Make(len, cap); }
};
template <class E, size_t N>
struct SeqTraits<std::array<E, N>> : SeqFlags {
  using Elem = E;
  static constexpr bool kArray = true;
  static constexpr int64_t kLen = N;
  static E* data(const std::array<E, N>& s) { return const_cast<E*>(s.data()); }
};
template <class E, size_t N>
struct SeqTraits<E[N]> : SeqFlags {
  using Elem = E;
  static constexpr bool kArray = true;
  static constexpr int64_t kLen = N;
  static E* data(const E (&s)[N]) { return const_cast<E*>(s); }
};

[[noreturn]] void IndexPanic(int64_t i, int64_t len);

// Whether [first, last) holds an element == x: std::find, compiled once for each arithmetic type
// and std::string (native_search.cpp), the element types whose == is exactly deep equality, so
// that the files that form values need no <algorithm>.
template <class E>
bool ContainsNatively(const E* first, const E* last, const E& x);

template <class S>
struct SeqRep {
  using Tr = SeqTraits<S>;
  using E = typename Tr::Elem;
  static constexpr bool kContiguous = requires(const S& s) { Tr::data(s); };
  // Slices of elements without a default constructor cannot be made with n of them, only filled.
  static constexpr bool kMakeable = requires(S & s) { Tr::make(s, 0, 0); }
  &&std::is_default_constructible_v<E>;
  static constexpr bool kFillable = requires(S & s, const Value& from) { Tr::fill(s, from); };
  static const S& self(const void* p) { return *static_cast<const S*>(p); }
  static const E* at(const S& s, int64_t i) {
    if constexpr (kContiguous) {
      return Tr::data(s) + i;
    } else {
      return Tr::at(s, i);
    }
  }
  static const Type* type() {
    if constexpr (Tr::kArray) {
      return onceType([] { return types::ArrayOf(Tr::kLen, typeOf<E>(), canonical()); });
    } else {
      return onceType([] { return types::SliceOf(typeOf<E>(), canonical()); });
    }
  }
  static const Rep* canonical() { return &SeqRep<Canonical<S>>::value; }
  static int64_t len(const void* p) {
    if constexpr (Tr::kArray) {
      return Tr::kLen;
    } else {
      return Tr::len(self(p));
    }
  }
  static void assign(void* at, const Value& from) {
    if constexpr (kFillable) {
      Tr::fill(*static_cast<S*>(at), from);
    } else {
      int64_t n = from.Len();
      if constexpr (!Tr::kArray) Tr::make(*static_cast<S*>(at), n, n);
      Elements elements(from);
      for (int64_t i = 0; i < n && i < len(at); i++)
        RepOf<E>()->assign(const_cast<E*>(SeqRep::at(self(at), i)), elements[i]);
    }
  }
  static constexpr Rep make() {
    Rep r = BaseRep<S>(&type);
    r.pointer = &pointerRepOf<S>;
    r.elem = &RepOf<E>;
    r.len = &len;
    r.cap = [](const void* p) {
      if constexpr (Tr::kArray) {
        return Tr::kLen;
      } else {
        return Tr::cap(self(p));
      }
    };
    r.index = [](const void* p, int64_t i) -> void* {
      int64_t n = len(p);
      if (i < 0 || i >= n) IndexPanic(i, n);
      return const_cast<E*>(at(self(p), i));
    };
    r.address = [](const void* p) -> const void* {
      if constexpr (kContiguous) {
        return Tr::data(self(p));
      } else {
        return len(p) > 0 ? at(self(p), 0) : nullptr;
      }
    };
    if constexpr (!Tr::kArray) {
      r.isNil = [](const void* p) { return Tr::isNil(self(p)); };
      if constexpr (kMakeable) {
        r.makeSlice = [](void* at, int64_t n, int64_t c) { Tr::make(*static_cast<S*>(at), n, c); };
      }
    }
    if constexpr (!kView<S> && (kMakeable || kFillable || Tr::kArray)) r.assign = &assign;
    if constexpr (kNativeComparable<E> && kContiguous) {
      r.nativeContains = [](const void* p, const void* element) {
        const E* first = Tr::data(self(p));
        return ContainsNatively(first, first + len(p), *static_cast<const E*>(element));
      };
    } else if constexpr (kNativeComparable<E>) {
      r.nativeContains = [](const void* p, const void* element) {
        for (const E& e : self(p))  // a loop of its own: <algorithm> stays out of the table
          if (e == *static_cast<const E*>(element)) return true;
        return false;
      };
      if constexpr (Tr::kNativeEqual) {
        r.nativeEqual = [](const void* a, const void* b) { return self(a) == self(b); };
      }
    }
    if constexpr (Tr::kScattered) {
      r.gather = [](const void* p, const void** out) {
        for (const E& e : self(p)) *out++ = &e;
      };
    }
    r.unordered = Tr::kUnordered;
    return r;
  }
  static constexpr Rep value = make();
};

template <class T>
const Rep* sliceRepOf() {
  return &SeqRep<Slice<T>>::value;
}

template <class S>
struct SeqMapping : InPlaceMapping<S, &SeqRep<S>::value> {};

template <InPlace E>
requires(!std::is_same_v<E, bool>) struct Mapping<std::vector<E>> : SeqMapping<std::vector<E>> {
};
template <InPlace E>
struct Mapping<Slice<E>> : SeqMapping<Slice<E>> {};
template <InPlace E, size_t N>
struct Mapping<std::array<E, N>> : SeqMapping<std::array<E, N>> {};
template <InPlace E, size_t N>
requires(!std::is_same_v<E, char>) struct Mapping<E[N]> : SeqMapping<E[N]> {
};

// Sequences whose elements are not held as themselves are copied into a dyn::Slice.
template <class E>
requires(Mapped<E> && (!InPlace<E> || std::is_same_v<E, bool>)) struct Mapping<std::vector<E>> {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  using Stored = Slice<typename Mapping<E>::Stored>;
  static const Rep* rep() { return RepOf<Stored>(); }
  static Stored convert(const std::vector<E>& v) {
    auto s = Stored::Make(static_cast<int64_t>(v.size()));
    for (size_t i = 0; i < v.size(); i++) {
      if constexpr (InPlace<E>) {
        s[i] = v[i];  // std::vector<bool>, whose elements are proxies
      } else {
        s[i] = Mapping<E>::convert(v[i]);
      }
    }
    return s;
  }
};

}  // namespace detail
}  // namespace dyn
