// The layer's own containers, for the semantics the standard ones lack: a slice that can be nil and
// shares storage with its sub-slices, a map that can be nil, and a function value that knows its
// code address. Channels, with a direction, are in chan.h.
//
// A container keeps what it is given beyond the call: a dyn::Value handed to a constructor,
// Slice::Append, Map::Set or Chan::Send is stored owning its storage (detail::Kept). A slot written
// through Slice::operator[] holds exactly what is assigned to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/internal/hash_index.h"
#include "dyn/internal/shared.h"
#include "dyn/internal/std_function.h"

namespace dyn {

[[noreturn]] void RuntimePanic(const char* message);  // panic.h
class Value;

namespace detail {
// What a container keeps of an element handed to it: the element itself, except that a dynamic
// value, which may borrow storage that does not outlive the call, is kept the way an interface
// slot keeps it (its content, owning its storage).
template <class T>
struct Kept {
  static const T& Of(const T& x) { return x; }
};
template <>
struct Kept<Value> {
  static Value Of(const Value& v);  // value.cpp
  static Value Of(Value&& v);       // the same, taking an owning value over
};

// The elements that a slice and its sub-slices share: `n` value-initialised elements.
template <class T>
struct SliceElements {
  explicit SliceElements(int64_t n) : data(new T[static_cast<size_t>(n)]()) {}
  ~SliceElements() { delete[] data; }
  SliceElements(const SliceElements&) = delete;
  SliceElements& operator=(const SliceElements&) = delete;
  T* const data;
};
}  // namespace detail

// []T: nil by default; a non-nil slice has a length and a capacity; Sub shares storage.
template <class T>
class Slice {
 public:
  Slice() = default;
  Slice(std::nullptr_t) {}  // NOLINT
  Slice(std::initializer_list<T> items) : Slice(std::vector<T>(items)) {}
  explicit Slice(const std::vector<T>& items) {
    assignFrom(items.begin(), items.end(), items.size());
  }
  // A non-nil slice of `len` zero elements with capacity `cap`.
  static Slice Make(int64_t len, int64_t cap = -1) {
    if (cap < len) cap = len;
    if (len < 0) RuntimePanic("makeslice: len out of range");
    Slice s;
    s.buf_ = Buffer::Make(cap > 0 ? cap : 1);
    s.len_ = len;
    s.cap_ = cap;
    return s;
  }

  bool IsNil() const { return !buf_; }
  int64_t Len() const { return len_; }
  int64_t Cap() const { return cap_; }
  T* Data() const { return buf_ ? buf_->data + off_ : nullptr; }
  T& operator[](int64_t i) const {
    if (i < 0 || i >= len_) RuntimePanic("index out of range");
    return Data()[i];
  }
  T* begin() const { return Data(); }
  T* end() const { return Data() + len_; }

  // s[lo:hi], sharing storage.
  Slice Sub(int64_t lo, int64_t hi) const {
    if (lo < 0 || hi < lo || hi > cap_) RuntimePanic("slice bounds out of range");
    Slice s = *this;
    s.off_ += lo;
    s.len_ = hi - lo;
    s.cap_ = cap_ - lo;
    if (!buf_) s.buf_ = Buffer::Make(1);
    return s;
  }
  // Appends, growing into new storage when the capacity is used up. `v` may be an element of this
  // slice: it is taken before the old storage goes.
  void Append(const T& v) {
    T item(detail::Kept<T>::Of(v));
    if (len_ == cap_ || !buf_) {
      int64_t cap = cap_ < 4 ? 4 : cap_ * 2;
      Buffer nb = Buffer::Make(cap);
      for (int64_t i = 0; i < len_; i++) nb->data[i] = Data()[i];
      buf_ = std::move(nb);
      off_ = 0;
      cap_ = cap;
    }
    Data()[len_++] = std::move(item);
  }
  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

 private:
  template <class It>
  void assignFrom(It first, It last, size_t n) {
    *this = Make(static_cast<int64_t>(n));
    for (T* out = Data(); first != last; ++first, ++out) *out = detail::Kept<T>::Of(*first);
  }
  using Buffer = detail::Shared<detail::SliceElements<T>>;
  Buffer buf_;
  int64_t off_ = 0, len_ = 0, cap_ = 0;
};

namespace detail {
// Hash and == of map keys of any mapped type, through their dynamic values (value.cpp).
struct KeyOps {
  uint64_t (*hash)(const void* key);
  bool (*equal)(const void* a, const void* b);
};
template <class K>
const KeyOps& KeyOpsOf();  // mapping.h

}  // namespace detail

// map[K]V: nil by default (MakeMap makes an empty one). Entries keep insertion order; keys are
// compared with the dynamic ==, so any comparable mapped type works as a key.
template <class K, class V>
class Map {
 public:
  Map() = default;
  Map(std::nullptr_t) {}  // NOLINT
  Map(std::initializer_list<std::pair<K, V>> entries) : impl_(Storage::Make()) {
    for (const auto& e : entries) Set(e.first, e.second);
  }
  static Map Make() {
    Map m;
    m.impl_ = Storage::Make();
    return m;
  }

  bool IsNil() const { return !impl_; }
  int64_t Len() const { return impl_ ? static_cast<int64_t>(impl_->entries.size()) : 0; }
  const V* Find(const K& key) const {
    if (!impl_) return nullptr;
    int64_t at = find(ops().hash(&key), key);
    return at < 0 ? nullptr : &impl_->entries[static_cast<size_t>(at)].second;
  }
  void Set(const K& key, const V& value) { set(key, value); }
  // The same, taking the key and the value over where they can be moved.
  void Set(K&& key, V&& value) { set(std::move(key), std::move(value)); }
  // Makes room for `n` entries in all, so that adding up to that many allocates nothing more.
  void Reserve(int64_t n) {
    if (!impl_) RuntimePanic("assignment to entry in nil map");
    if (n <= 0) return;
    impl_->entries.reserve(static_cast<size_t>(n));
    impl_->index.Reserve(static_cast<size_t>(n));
  }
  const std::vector<std::pair<K, V>>& Entries() const {
    static const std::vector<std::pair<K, V>> none;
    return impl_ ? impl_->entries : none;
  }
  const void* Identity() const { return impl_.get(); }

 private:
  static const detail::KeyOps& ops() { return detail::KeyOpsOf<K>(); }
  int64_t find(uint64_t hash, const K& key) const {
    return impl_->index.Find(hash, [&](int64_t at) {
      return ops().equal(&impl_->entries[static_cast<size_t>(at)].first, &key);
    });
  }
  template <class KA, class VA>
  void set(KA&& key, VA&& value) {
    if (!impl_) RuntimePanic("assignment to entry in nil map");
    uint64_t hash = ops().hash(&key);
    if (int64_t at = find(hash, key); at >= 0) {
      impl_->entries[static_cast<size_t>(at)].second = kept<V>(std::forward<VA>(value));
      return;
    }
    impl_->entries.emplace_back(kept<K>(std::forward<KA>(key)), kept<V>(std::forward<VA>(value)));
    impl_->index.Add(hash, impl_->entries.size() - 1);
  }
  // What the map keeps of an argument (detail::Kept), taken over where it was moved.
  template <class T, class A>
  static decltype(auto) kept(A&& x) {
    if constexpr (!std::is_rvalue_reference_v<A&&>) {
      return detail::Kept<T>::Of(x);
    } else if constexpr (std::is_same_v<T, Value>) {
      return detail::Kept<T>::Of(std::move(x));
    } else {
      return std::move(x);
    }
  }
  struct Impl {
    std::vector<std::pair<K, V>> entries;
    detail::HashIndex index;
  };
  using Storage = detail::Shared<Impl>;
  Storage impl_;
};

template <class K, class V>
Map<K, V> MakeMap() {
  return Map<K, V>::Make();
}

// chan T, <-chan T and chan<- T (chan.h).
template <class T>
class Chan;
template <class T>
class RecvChan;
template <class T>
class SendChan;

template <class Sig>
class Func;

// func(A...) R: a callable that can be nil and knows the address of its code. Calling a nil Func
// raises a run-time error panic.
template <class R, class... A>
class Func<R(A...)> {
 public:
  Func() = default;
  Func(std::nullptr_t) {}                                                    // NOLINT
  Func(R (*fn)(A...)) : fn_(fn), code_(reinterpret_cast<const void*>(fn)) {  // NOLINT
    if (!fn) code_ = nullptr;
  }
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Func> && std::is_invocable_r_v<R, F&, A...> &&
           !std::is_pointer_v<std::decay_t<F>> && !std::is_base_of_v<Func, std::decay_t<F>>)
      Func(F f)  // NOLINT
      : fn_(std::move(f)), code_(reinterpret_cast<const void*>(&invoke<std::decay_t<F>>)) {
    if constexpr (std::is_same_v<std::decay_t<F>, std::function<R(A...)>>) {
      if (!fn_)
        code_ = nullptr;
      else if (auto* p = fn_.template target<R (*)(A...)>())
        code_ = reinterpret_cast<const void*>(*p);
    }
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool IsNil() const { return !fn_; }
  const void* Code() const { return code_; }
  R operator()(A... args) const {
    if (!fn_) RuntimePanic("invalid memory address or nil pointer dereference");
    return fn_(std::forward<A>(args)...);
  }
  const std::function<R(A...)>& Function() const { return fn_; }

 private:
  // One instance per callable type: its address stands for the callable's code.
  template <class F>
  static R invoke(F& f, A... args) {
    return f(std::forward<A>(args)...);
  }
  std::function<R(A...)> fn_;
  const void* code_ = nullptr;
};

}  // namespace dyn
