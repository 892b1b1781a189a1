// == and hashing of comparable dynamic values: what a map key needs.
//
// A key may nest arrays and structs (through interface values, to any depth), so both walk its
// parts from a work list of their own rather than by a nested call per level.
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/internal/scalar.h"
#include "dyn/panic.h"
#include "dyn/value.h"

namespace dyn::detail {

namespace {
[[noreturn]] void unhashable(const Value& v) {
  Panic(RuntimeError("hash of unhashable type " + v.Type()->String()));
}

uint64_t mix(uint64_t h, uint64_t x) { return (h ^ x) * 0x100000001b3ull + (h >> 29); }

uint64_t floatBits(double f) {
  if (f == 0) return 0;  // +0 and -0 are equal keys
  uint64_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

template <class L>
uint64_t hashScalar(uint64_t h, L x) {
  if constexpr (std::is_floating_point_v<L>) {
    return mix(h, floatBits(x));
  } else if constexpr (kIsComplex<L>) {
    return mix(mix(h, floatBits(x.real())), floatBits(x.imag()));
  } else {
    return mix(h, static_cast<uint64_t>(x));
  }
}

// The parts of an array or struct value: its elements or its fields.
int64_t partCount(const Value& v) { return v.Kind() == Kind::Array ? v.Len() : v.NumField(); }
Value partOf(const Value& v, int64_t i) {
  return v.Kind() == Kind::Array ? v.Index(i) : v.Field(static_cast<int>(i));
}

// The hash of one key or key part, not counting its own parts, which go to `todo`, last first.
uint64_t hashNode(uint64_t h, const Value& v, std::vector<Value>& todo) {
  if (!v.IsValid()) return mix(h, 0);
  h = mix(h, std::hash<const void*>()(v.Type()));
  return VisitScalar(
      v.Kind(), v.Data(), [h](auto s) { return hashScalar(h, s); },
      [&] {
        switch (v.Kind()) {
          case Kind::String:
            return mix(h, std::hash<std::string_view>()(v.String()));
          case Kind::Pointer:
          case Kind::Chan:
          case Kind::UnsafePointer:
            return mix(h, v.Pointer());
          case Kind::Array:
          case Kind::Struct:
            // Last part first, so that the parts are taken from the list in order.
            for (int64_t i = partCount(v); i-- > 0;) todo.push_back(partOf(v, i));
            return h;
          default:
            unhashable(v);
        }
      });
}

using Pair = std::pair<Value, Value>;

// Whether two key parts are equal, not counting their own parts, which go to `todo` in pairs,
// last first.
bool equalNode(const Value& x, const Value& y, std::vector<Pair>& todo) {
  Value a = x.Content(), b = y.Content();
  if (!a.IsValid() || !b.IsValid()) return !a.IsValid() && !b.IsValid();
  if (a.Type() != b.Type()) return false;
  return VisitScalar(
      a.Kind(), a.Data(), [&](auto s) { return s == LoadScalar<decltype(s)>(b.Data()); },
      [&] {
        switch (a.Kind()) {
          case Kind::String:
            return a.String() == b.String();
          case Kind::Pointer:
          case Kind::Chan:
          case Kind::UnsafePointer:
            return a.Pointer() == b.Pointer();
          case Kind::Array:
          case Kind::Struct:
            // A class known by its own == (its hash is its type's: it has no fields to hash).
            if (a.Rep()->nativeEqual && a.Rep() == b.Rep())
              return a.Rep()->nativeEqual(a.Data(), b.Data());
            for (int64_t i = partCount(a); i-- > 0;) todo.emplace_back(partOf(a, i), partOf(b, i));
            return true;
          default:
            unhashable(a);
        }
      });
}
}  // namespace

bool KeysEqual(const Value& x, const Value& y) {
  std::vector<Pair> todo;
  if (!equalNode(x, y, todo)) return false;
  while (!todo.empty()) {
    Pair next = std::move(todo.back());
    todo.pop_back();
    if (!equalNode(next.first, next.second, todo)) return false;
  }
  return true;
}

uint64_t HashKey(const Value& x) {
  Value v = x.Content();
  if (!v.IsValid()) return 0;
  std::vector<Value> todo;
  uint64_t h = hashNode(0, v, todo);
  while (!todo.empty()) {
    Value next = todo.back().Content();
    todo.pop_back();
    h = hashNode(h, next, todo);
  }
  return h;
}

}  // namespace dyn::detail
