// The state of one value dump (dump.h), shared by its source files: dump.cpp walks values and
// containers, dump_forms.cpp writes annotations, scalars, addresses and hex lines,
// dump_keys.cpp orders map entries. Not part of the public API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dyn/dump.h"
#include "dyn/type.h"
#include "dyn/value.h"

namespace dyn::detail {

// Addresses shown by pointer forms, each with the depth it was shown at. A pointer written at
// depth d first forgets every address shown at d or deeper, so along the order of insertion the
// depths never decrease and forgetting is popping from the back.
class ShownAddresses {
 public:
  void ForgetFrom(int depth);
  bool Contains(uintptr_t address) const { return set_.count(address) != 0; }
  void Add(uintptr_t address, int depth);

 private:
  std::vector<std::pair<uintptr_t, int>> order_;
  std::unordered_set<uintptr_t> set_;
};

// A slice or map being written, to notice one that holds itself.
struct ContainerKey {
  uintptr_t identity;
  int64_t len;
  const Type* type;
  bool operator==(const ContainerKey&) const = default;
};
struct ContainerKeyHash {
  size_t operator()(const ContainerKey& k) const;
};

// A stack whose elements never move: a container's parts are views into its storage, which for a
// small container is the Value itself, so a container queued on the work list must stay where it
// is while its parts are written. Storage is kept until the stack is gone.
template <class T>
class StableStack {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  T& back() { return at(size_ - 1); }
  // A slot in its initial state (T::Reset), and back (T::Release frees what the slot holds).
  T& push() {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
    T& slot = at(size_++);
    slot.Reset();
    return slot;
  }
  void pop() { at(--size_).Release(); }

 private:
  static constexpr size_t kChunk = 64;
  T& at(size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

// What follows a value once it is complete: up to two texts, such as ")" and ",\n" after the
// target of a pointer that is an element.
struct After {
  std::string_view first = {};
  std::string_view second = {};
};

// "0x" and the address in lowercase hex; "<nil>" for 0.
void AppendAddress(std::string& out, uintptr_t a);

class Dumper {
 public:
  Dumper(std::string& out, const DumpSettings& settings);
  // Hands the text to `piece` in whole lines whenever `pieceSize` bytes are pending, instead of
  // keeping it all in `out`; Run sends the rest at its end.
  void SendPieces(const std::function<void(std::string_view)>& piece, size_t pieceSize);
  void Run(const Value& value);

 private:
  using Entries = std::vector<std::pair<Value, Value>>;
  // The work list: texts to write and containers whose contents are being written.
  struct Task {
    enum class Op : uint8_t { Text, Value, Elements, Fields, Entries };
    Op op = Op::Text;
    bool omitIndent = false;  // Value: the value continues a line
    bool tracked = false;     // containers: registered in active_
    bool plain = false;       // Elements: scalars shown by their bodies, written in one go
    int depth = 0;
    int64_t next = 0;
    int64_t count = 0;
    std::string_view text;
    dyn::Value v;  // Value: the value; containers: the container
    // Entries: the map's entries in the order written; Elements of a node-based container: its
    // elements (first of each pair) in that order.
    Entries entries;

    void Reset() {
      op = Op::Text;
      omitIndent = tracked = plain = false;
      depth = 0;
      next = count = 0;
      text = {};
    }
    void Release() {
      v = dyn::Value();
      if (entries.capacity() != 0) Entries().swap(entries);
    }
  };
  // dump.cpp: the value rule, pointers, containers and the work list.
  void walk(const Value& value);
  void maybeSend() {
    if (piece_ && out_.size() >= pieceSize_ && out_.size() > unbrokenFrom_) sendLines();
  }
  void sendLines();
  bool writeValue(const Value& v, int depth, After after);
  bool pointerForm(const Value& p, int depth, After after);
  bool body(const Value& v, Kind k, int depth, After after);
  bool container(const Value& v, Kind k, int depth, After after);
  void contents();
  void plainElements(Task& t);
  bool field(const Task& t, int i, int depth, std::string_view sep);
  bool entry(const std::pair<Value, Value>& e, int depth, std::string_view sep);
  void close(Task& t);
  static Value element(const Task& t, int64_t i);
  void finish(After after);
  void pushAfter(After after);
  ContainerKey keyOf(const Value& v) const;

  // dump_forms.cpp: the parts of a line.
  void indent(int depth);
  void blanks(int depth);
  void typeAnnotation(const Type* t);
  void lengthAnnotation(const Value& v, Kind k);
  void scalar(const Value& v, Kind k);
  void address(uintptr_t a) { AppendAddress(out_, a); }
  void integer(int64_t n);
  void unsignedInteger(uint64_t n);
  void floating(double f, int bits);
  void hexLines(std::string_view bytes, int depth);

  // dump_keys.cpp: method texts and the order of map entries.
  const Method* textMethod(const Type* t);
  // The method text of v, when its type offers one: true with `text`, or false with the panic
  // value when the method panicked. `found` tells whether there was a method at all.
  bool methodText(const Value& v, bool& found, std::string& text, Value& panicValue);
  bool writeMethodText(const Value& v);
  Entries mapEntries(const Value& map);
  Entries elementEntries(const Value& sequence);
  void sortByMethodTexts(Entries& entries, Kind k);

  std::string& out_;
  const DumpSettings& settings_;
  int depthLimit_;
  bool omitType_ = false;
  bool omitIndent_ = false;
  ShownAddresses shown_;
  std::unordered_set<ContainerKey, ContainerKeyHash> active_;
  StableStack<Task> tasks_;
  std::unordered_map<const Type*, const Method*> methods_;
  const Type* lastType_ = nullptr;
  const Method* lastMethod_ = nullptr;
  std::string chain_;  // the addresses of a pointer chain
  std::string bytes_;  // the bytes of a sequence, when they are not contiguous
  const std::function<void(std::string_view)>* piece_ = nullptr;  // SendPieces
  size_t pieceSize_ = 0;
  size_t unbrokenFrom_ = 0;  // out_ holds no line break before this
};

}  // namespace dyn::detail
