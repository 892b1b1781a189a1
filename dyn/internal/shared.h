// Shared: the reference-counted handle with which the headers of this library share storage.
#pragma once

#include <cstdint>
#include <utility>

#include "dyn/internal/atomic_word.h"

namespace dyn::detail {

// A reference-counted handle to one T, shared by its copies: the storage of slices, maps and
// channels, and the text a Format keeps. std::shared_ptr would do, at the price of <memory>'s
// compile time and memory in every file that forms a dynamic value.
template <class T>
class Shared {
 public:
  Shared() noexcept = default;
  template <class... A>
  static Shared Make(A&&... args) {
    Shared s;
    s.node_ = new Node(std::forward<A>(args)...);
    return s;
  }
  Shared(const Shared& o) noexcept : node_(o.node_) {
    if (node_) CountUp(node_->refs);
  }
  Shared(Shared&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Shared& operator=(const Shared& o) noexcept {
    Shared(o).swap(*this);
    return *this;
  }
  Shared& operator=(Shared&& o) noexcept {
    Shared(std::move(o)).swap(*this);
    return *this;
  }
  ~Shared() {
    if (node_ && CountDown(node_->refs)) delete node_;
  }

  T* get() const noexcept { return node_ ? &node_->object : nullptr; }
  T* operator->() const noexcept { return &node_->object; }
  explicit operator bool() const noexcept { return node_ != nullptr; }

 private:
  struct Node {
    template <class... A>
    explicit Node(A&&... args) : object(std::forward<A>(args)...) {}
    int64_t refs = 1;
    T object;
  };
  void swap(Shared& o) noexcept { std::swap(node_, o.node_); }
  Node* node_ = nullptr;
};

}  // namespace dyn::detail
