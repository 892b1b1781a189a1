// Channels: chan T, <-chan T and chan<- T, with their rows of the mapping table.
//
// dyn::MakeChan<T>(capacity) makes a channel with a buffer of `capacity` elements; Send blocks
// while the buffer is full (an unbuffered channel: until a receiver waits), Recv while it is empty.
// A default-constructed channel is nil. A Chan converts to its receiving and sending views.
//
// Include this header to make or pass channels; containers.h only names them, so that the files
// that never touch one are spared <mutex> and <condition_variable>.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "dyn/containers.h"
#include "dyn/value.h"

namespace dyn {

namespace detail {
template <class T>
struct ChanState {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<T> queue;
  int64_t capacity = 0;
  int64_t waitingReceivers = 0;
};
}  // namespace detail

// chan T: nil by default; MakeChan makes a channel with a buffer of `capacity` elements.
template <class T>
class Chan {
 public:
  Chan() = default;
  Chan(std::nullptr_t) {}  // NOLINT
  bool IsNil() const { return !state_; }
  int64_t Len() const {
    if (!state_) return 0;
    std::lock_guard lock(state_->mu);
    return static_cast<int64_t>(state_->queue.size());
  }
  int64_t Cap() const { return state_ ? state_->capacity : 0; }
  // Blocks while the buffer is full (for an unbuffered channel: until a receiver waits).
  void Send(const T& v) const {
    if (!state_) RuntimePanic("send on nil channel blocks forever");
    std::unique_lock lock(state_->mu);
    state_->cv.wait(lock, [&] {
      return static_cast<int64_t>(state_->queue.size()) <
             std::max<int64_t>(state_->capacity, state_->waitingReceivers);
    });
    state_->queue.push_back(detail::Kept<T>::Of(v));
    state_->cv.notify_all();
  }
  T Recv() const {
    if (!state_) RuntimePanic("receive from nil channel blocks forever");
    std::unique_lock lock(state_->mu);
    state_->waitingReceivers++;
    state_->cv.notify_all();
    state_->cv.wait(lock, [&] { return !state_->queue.empty(); });
    state_->waitingReceivers--;
    T v = std::move(state_->queue.front());
    state_->queue.pop_front();
    state_->cv.notify_all();
    return v;
  }
  const void* Identity() const { return state_.get(); }
  RecvChan<T> AsRecv() const;
  SendChan<T> AsSend() const;

 private:
  template <class U>
  friend Chan<U> MakeChan(int64_t capacity);
  friend class RecvChan<T>;
  friend class SendChan<T>;
  detail::Shared<detail::ChanState<T>> state_;
};

// <-chan T: the receiving view of a channel.
template <class T>
class RecvChan {
 public:
  RecvChan() = default;
  RecvChan(std::nullptr_t) {}               // NOLINT
  RecvChan(const Chan<T>& c) : chan_(c) {}  // NOLINT: a chan converts to its views
  bool IsNil() const { return chan_.IsNil(); }
  int64_t Len() const { return chan_.Len(); }
  int64_t Cap() const { return chan_.Cap(); }
  T Recv() const { return chan_.Recv(); }
  const void* Identity() const { return chan_.Identity(); }

 private:
  Chan<T> chan_;
};

// chan<- T: the sending view of a channel.
template <class T>
class SendChan {
 public:
  SendChan() = default;
  SendChan(std::nullptr_t) {}               // NOLINT
  SendChan(const Chan<T>& c) : chan_(c) {}  // NOLINT
  bool IsNil() const { return chan_.IsNil(); }
  int64_t Len() const { return chan_.Len(); }
  int64_t Cap() const { return chan_.Cap(); }
  void Send(const T& v) const { chan_.Send(v); }
  const void* Identity() const { return chan_.Identity(); }

 private:
  Chan<T> chan_;
};

template <class T>
RecvChan<T> Chan<T>::AsRecv() const {
  return RecvChan<T>(*this);
}
template <class T>
SendChan<T> Chan<T>::AsSend() const {
  return SendChan<T>(*this);
}

template <class T>
Chan<T> MakeChan(int64_t capacity = 0) {
  if (capacity < 0) RuntimePanic("makechan: size out of range");
  Chan<T> c;
  c.state_ = detail::Shared<detail::ChanState<T>>::Make();
  c.state_->capacity = capacity;
  return c;
}

namespace detail {

// Channels -----------------------------------------------------------------------------------
template <class C>
struct ChanTraits;
template <class T>
struct ChanTraits<Chan<T>> {
  using Elem = T;
  static constexpr ChanDir kDir = ChanDir::Both;
};
template <class T>
struct ChanTraits<RecvChan<T>> {
  using Elem = T;
  static constexpr ChanDir kDir = ChanDir::Recv;
};
template <class T>
struct ChanTraits<SendChan<T>> {
  using Elem = T;
  static constexpr ChanDir kDir = ChanDir::Send;
};
template <class C>
struct ChanRep {
  using T = typename ChanTraits<C>::Elem;
  static const C& self(const void* p) { return *static_cast<const C*>(p); }
  static const Type* type() {
    return onceType([] {
      return types::ChanOf(ChanTraits<C>::kDir, typeOf<T>(), &ChanRep<Canonical<C>>::value);
    });
  }
  static constexpr Rep make() {
    Rep r = BaseRep<C>(&type);
    r.pointer = &pointerRepOf<C>;
    r.elem = &RepOf<T>;
    r.len = [](const void* p) { return self(p).Len(); };
    r.cap = [](const void* p) { return self(p).Cap(); };
    r.isNil = [](const void* p) { return self(p).IsNil(); };
    r.address = [](const void* p) { return self(p).Identity(); };
    if constexpr (ChanTraits<C>::kDir != ChanDir::Recv) {
      r.send = [](const void* p, const Value& v) { self(p).Send(FromValue<T>(v)); };
    }
    if constexpr (ChanTraits<C>::kDir != ChanDir::Send) {
      r.recv = [](const void* p) { return Value(self(p).Recv()); };
    }
    r.assign = [](void* at, const Value& from) {
      if (from.Rep() != &value) AssignPanic(from, "a channel of another C++ type");
      *static_cast<C*>(at) = self(from.Data());
    };
    return r;
  }
  static constexpr Rep value = make();
};
template <class C>
struct ChanMapping : InPlaceMapping<C, &ChanRep<C>::value> {};

// The rows of the mapping table (mapping.h says how they are found): containers.h names the
// channel types without this header.
template <InPlace T>
ChanMapping<Chan<T>> dynRow(RowKey<Chan<T>>);
template <InPlace T>
ChanMapping<RecvChan<T>> dynRow(RowKey<RecvChan<T>>);
template <InPlace T>
ChanMapping<SendChan<T>> dynRow(RowKey<SendChan<T>>);

}  // namespace detail
}  // namespace dyn
