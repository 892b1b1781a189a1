// Dynamic values built from fuzz input: scalars of every kind, texts of any bytes, lists, maps,
// arrays, structs, pointers that form cycles, values with String and Error methods (some of which
// panic), errors, durations, channels and functions, nested up to a fixed depth.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <complex>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "dyn/dyn.h"

namespace fuzzvalues {

struct Node {
  std::string name;
  Node* next = nullptr;
  dyn::Slice<dyn::Value> items;
  dyn::Value any;
};
DYN_STRUCT(Node, "fuzz", name, next, items, any);

// Prints through its String method, which panics with its own text when `panics` is set.
struct Label {
  std::string text;
  bool panics = false;
  std::string String() const;
};
DYN_STRUCT(Label, "fuzz", text, panics);
inline std::string Label::String() const {
  if (panics) dyn::Panic(dyn::Value(text));
  return text;
}

struct Fault {
  std::string msg;
  std::string Error() const { return msg; }
};
DYN_STRUCT(Fault, "fuzz", msg);

// Builds values from the input. What the values point to (nodes, integers) lives as long as the
// builder, so the values must not outlive it.
class Builder {
 public:
  explicit Builder(FuzzedDataProvider& in) : in_(in) {}

  dyn::Value Build(int depth = 0) {
    if (--budget_ <= 0 || depth >= kMaxDepth || in_.remaining_bytes() == 0) return scalar();
    switch (in_.ConsumeIntegralInRange(0, 15)) {
      case 0:
        return list(depth);
      case 1:
        return textMap(depth);
      case 2:
        return keyedMap(depth);
      case 3:
        return dyn::Value(std::array<dyn::Value, 2>{Build(depth + 1), Build(depth + 1)});
      case 4:
        return dyn::Value(node(depth));
      case 5: {
        Node* n = node(depth);
        return dyn::Value(*n);  // the struct itself, by value
      }
      case 6:
        return dyn::Value(Label{text(), in_.ConsumeBool()});
      case 7:
        return in_.ConsumeBool() ? dyn::Value(dyn::NewError(text())) : dyn::Value(Fault{text()});
      case 8: {
        std::vector<int> ints;
        for (int n = in_.ConsumeIntegralInRange(0, 8); n > 0; n--)
          ints.push_back(in_.ConsumeIntegral<int>());
        return in_.ConsumeBool() ? dyn::Value(ints) : dyn::Value(dyn::Slice<int>());
      }
      case 9: {
        std::vector<uint8_t> bytes = in_.ConsumeBytes<uint8_t>(in_.ConsumeIntegralInRange(0, 40));
        return dyn::Value(bytes);
      }
      case 10: {
        auto c = dyn::MakeChan<int>(4);
        for (int n = in_.ConsumeIntegralInRange(0, 4); n > 0; n--) c.Send(n);
        return dyn::Value(c);
      }
      case 11:
        ints_.push_back(in_.ConsumeIntegral<int>());
        return in_.ConsumeBool() ? dyn::Value(&ints_.back())
                                 : dyn::Value(static_cast<int*>(nullptr));
      case 12: {
        std::map<int, std::string> m;
        for (int n = in_.ConsumeIntegralInRange(0, 5); n > 0; n--)
          m[in_.ConsumeIntegral<int>()] = text();
        return dyn::Value(m);
      }
      case 13:
        return in_.ConsumeBool() ? dyn::Value(dyn::Func<int()>([] { return 1; }))
                                 : dyn::Value(dyn::Func<int()>());
      default:
        return scalar();
    }
  }

 private:
  static constexpr int kMaxDepth = 8;

  std::string text() { return in_.ConsumeRandomLengthString(64); }

  dyn::Value scalar() {
    switch (in_.ConsumeIntegralInRange(0, 14)) {
      case 0:
        return dyn::Value();
      case 1:
        return in_.ConsumeBool();
      case 2:
        return in_.ConsumeIntegral<int>();
      case 3:
        return in_.ConsumeIntegral<int8_t>();
      case 4:
        return in_.ConsumeIntegral<int64_t>();
      case 5:
        return in_.ConsumeIntegral<uint8_t>();
      case 6:
        return in_.ConsumeIntegral<uint64_t>();
      case 7:
        return float64();
      case 8:
        return static_cast<float>(float64());
      case 9:
        return std::complex<double>(float64(), float64());
      case 10:
        return dyn::Duration(in_.ConsumeIntegral<int64_t>());
      case 11:
        return dyn::Int32(in_.ConsumeIntegral<int32_t>());
      case 12:
        return static_cast<char32_t>(in_.ConsumeIntegralInRange<uint32_t>(0, 0x10FFFF));
      default:
        return text();
    }
  }

  // Any bit pattern: NaNs, infinities and negative zero included.
  double float64() {
    uint64_t bits = in_.ConsumeIntegral<uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  dyn::Value list(int depth) {
    dyn::Slice<dyn::Value> s;
    for (int n = in_.ConsumeIntegralInRange(0, 6); n > 0; n--) s.Append(Build(depth + 1));
    return s;
  }

  dyn::Value textMap(int depth) {
    auto m = dyn::MakeMap<std::string, dyn::Value>();
    for (int n = in_.ConsumeIntegralInRange(0, 5); n > 0; n--) m.Set(text(), Build(depth + 1));
    return m;
  }

  // A map with keys of any comparable kind: nested arrays, nil, pointers. A key that cannot be
  // hashed (a list inside it) is refused with a panic, which is what it should do.
  dyn::Value keyedMap(int depth) {
    auto m = dyn::MakeMap<dyn::Value, int>();
    for (int n = in_.ConsumeIntegralInRange(0, 5); n > 0; n--) {
      try {
        m.Set(key(depth + 1), in_.ConsumeIntegral<int>());
      } catch (const dyn::PanicError&) {
      }
    }
    return m;
  }

  dyn::Value key(int depth) {
    if (--budget_ <= 0 || depth >= kMaxDepth) return scalar();
    switch (in_.ConsumeIntegralInRange(0, 4)) {
      case 0:
        return dyn::Value(std::array<dyn::Value, 2>{key(depth + 1), key(depth + 1)});
      case 1:
        return nodes_.empty() ? dyn::Value() : dyn::Value(&nodes_.back());
      case 2:
        return list(depth);  // unhashable
      default:
        return scalar();
    }
  }

  // A node whose next is nothing, itself or an earlier node: pointers form chains and cycles.
  Node* node(int depth) {
    nodes_.emplace_back();
    Node* n = &nodes_.back();
    n->name = text();
    size_t pick = in_.ConsumeIntegralInRange<size_t>(0, nodes_.size());
    n->next = pick < nodes_.size() ? &nodes_[pick] : nullptr;
    if (in_.ConsumeBool()) n->items = dyn::Slice<dyn::Value>{Build(depth + 1), Build(depth + 1)};
    n->any = Build(depth + 1);
    return n;
  }

  FuzzedDataProvider& in_;
  int budget_ = 200;  // values built at most, so one input stays small
  std::deque<Node> nodes_;
  std::deque<int> ints_;
};

}  // namespace fuzzvalues
