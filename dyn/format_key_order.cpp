// The order in which the formatter lists map entries: a total order over the comparable kinds,
// so that the printed form of a map does not depend on how its entries are stored.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "dyn/internal/format_printer.h"
#include "dyn/internal/scalar.h"

namespace dyn::detail {

namespace {

template <class T>
int threeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN before every number and equal to itself, so that the order stays a strict weak one.
int compareFloats(double a, double b) {
  bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
  return threeWay(a, b);
}

// Numbers in numeric order, complex numbers by real and then imaginary part, false before true.
template <class L>
int compareScalars(L a, L b) {
  if constexpr (std::is_floating_point_v<L>) {
    return compareFloats(a, b);
  } else if constexpr (kIsComplex<L>) {
    if (int c = compareFloats(a.real(), b.real()); c != 0) return c;
    return compareFloats(a.imag(), b.imag());
  } else {
    return threeWay(a, b);
  }
}

using Pair = std::pair<Value, Value>;

// Compares two keys of one type, or two parts of such keys, not counting their own parts: when
// those decide, they go to `todo` in pairs, last first, and the result is 0 so far.
int compareNode(const Value& a, const Value& b, std::vector<Pair>& todo) {
  return VisitScalar(
      a.Kind(), a.Data(),
      [&](auto x) { return compareScalars(x, LoadScalar<decltype(x)>(b.Data())); },
      [&] {
        switch (a.Kind()) {
          case Kind::String: {
            int c = a.String().compare(b.String());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
          }
          case Kind::Pointer:
          case Kind::UnsafePointer:
          case Kind::Chan:
            // Nil is address 0, so nil comes first.
            return threeWay(a.Pointer(), b.Pointer());
          case Kind::Struct:
            for (int i = a.NumField(); i-- > 0;) todo.emplace_back(a.Field(i), b.Field(i));
            return 0;
          case Kind::Array:
            for (int64_t i = a.Len(); i-- > 0;) todo.emplace_back(a.Index(i), b.Index(i));
            return 0;
          case Kind::Interface: {
            // Nothing first, then by the held value's type, then by value.
            Value x = a.Content(), y = b.Content();
            if (!x.IsValid() || !y.IsValid()) return threeWay(x.IsValid(), y.IsValid());
            if (x.Type() != y.Type()) {
              if (int c = x.Type()->String().compare(y.Type()->String()); c != 0)
                return c < 0 ? -1 : 1;
              return threeWay(reinterpret_cast<uintptr_t>(x.Type()),
                              reinterpret_cast<uintptr_t>(y.Type()));
            }
            return compareNode(x, y, todo);  // what an interface holds is no interface
          }
          default:
            return 0;  // not a comparable kind: no map has such keys
        }
      });
}

// Keys nest arrays and structs to any depth (through interface values), so their parts are
// compared from a work list, in order, until one decides.
int compareKeys(const Value& a, const Value& b) {
  std::vector<Pair> todo;
  int c = compareNode(a, b, todo);
  while (c == 0 && !todo.empty()) {
    Pair next = std::move(todo.back());
    todo.pop_back();
    c = compareNode(next.first, next.second, todo);
  }
  return c;
}

// Whether the map walks its keys in the order above already: a std::map over text keys. (Integer
// keys may not: char is signed in C++ and holds uint8, char32_t is unsigned and holds int32.)
bool walksInOrder(const Value& map) {
  return map.Rep()->orderedKeys && map.Type()->Key()->Kind() == Kind::String;
}

}  // namespace

std::vector<Value> SortedElements(const Value& sequence, bool sort) {
  Elements elements(sequence);
  std::vector<Value> out;
  out.reserve(static_cast<size_t>(elements.Len()));
  for (int64_t i = 0; i < elements.Len(); ++i) out.push_back(elements[i]);
  if (sort) {
    std::stable_sort(out.begin(), out.end(),
                     [](const Value& x, const Value& y) { return compareKeys(x, y) < 0; });
  }
  return out;
}

std::vector<Value> ElementsInKeyOrder(const Value& sequence) {
  return SortedElements(sequence, sequence.Rep()->unordered);
}

std::vector<std::pair<Value, Value>> SortedMapEntries(const Value& map) {
  std::vector<std::pair<Value, Value>> entries;
  entries.reserve(static_cast<size_t>(map.Len()));
  map.MapRange([&](const Value& k, const Value& v) {
    entries.emplace_back(k, v);
    return true;
  });
  if (!walksInOrder(map)) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
      return compareKeys(x.first, y.first) < 0;
    });
  }
  return entries;
}

}  // namespace dyn::detail
