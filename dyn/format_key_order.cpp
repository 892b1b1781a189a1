// The order in which the formatter lists map entries: a total order over the comparable kinds,
// so that the printed form of a map does not depend on how its entries are stored.
#include <algorithm>
#include <cmath>
#include <type_traits>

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

int compareKeys(const Value& a, const Value& b);

// Keys held in interface-typed slots: nothing first, then by the held value's type, then by value.
int compareInterfaces(const Value& x, const Value& y) {
  Value a = x.Content(), b = y.Content();
  if (!a.IsValid() || !b.IsValid()) return threeWay(a.IsValid(), b.IsValid());
  if (a.Type() != b.Type()) {
    if (int c = a.Type()->String().compare(b.Type()->String()); c != 0) return c < 0 ? -1 : 1;
    return threeWay(reinterpret_cast<uintptr_t>(a.Type()), reinterpret_cast<uintptr_t>(b.Type()));
  }
  return compareKeys(a, b);
}

int compareKeys(const Value& a, const Value& b) {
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
            for (int i = 0; i < a.NumField(); ++i)
              if (int c = compareKeys(a.Field(i), b.Field(i)); c != 0) return c;
            return 0;
          case Kind::Array:
            for (int64_t i = 0; i < a.Len(); ++i)
              if (int c = compareKeys(a.Index(i), b.Index(i)); c != 0) return c;
            return 0;
          case Kind::Interface:
            return compareInterfaces(a, b);
          default:
            return 0;  // not a comparable kind: no map has such keys
        }
      });
}

// Whether the map walks its keys in the order above already: a std::map over text keys. (Integer
// keys may not: char is signed in C++ and holds uint8, char32_t is unsigned and holds int32.)
bool walksInOrder(const Value& map) {
  return map.Rep()->orderedKeys && map.Type()->Key()->Kind() == Kind::String;
}

}  // namespace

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
