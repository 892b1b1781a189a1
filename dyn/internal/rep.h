// Rep: how a value of some dynamic type is laid out in C++ storage.
//
// A dynamic type (Type) says what a value is; a Rep says where its parts are. One type may have
// several reps: []int is held by std::vector<int>, dyn::Slice<int> or int[3]-backed views alike, so
// that a Value can borrow a caller's object without copying it. Every rep is a constant table of
// function pointers generated for one C++ type (mapping.h); operations that do not apply to the
// kind are null. The invariant every rep keeps: the storage of a fixed-size scalar kind has the
// size and layout of the kind's load type (scalar.h: bool, int32_t for int, int64_t, ..., double,
// std::complex<double>), so scalar storage can be read without asking the rep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dyn {

class Type;
class Value;
struct Rep;

struct FieldRep {
  const Rep* (*rep)();
  size_t offset;
};

// Visits one map entry; returns false to stop the walk.
using EntryVisitor = bool (*)(void* context, const void* key, const void* value);

struct Rep {
  const Type* (*type)();
  const char* cppName;  // the C++ type, for diagnostics
  uint32_t size;
  uint32_t align;  // a power of two; storage of the rep is always aligned to it
  bool trivial;    // trivially copyable and destructible

  void (*construct)(void* at);                  // the zero value
  void (*copy)(void* at, const void* from);     // copy-construct into raw storage
  void (*destroy)(void* at);                    // destroy, leaving raw storage
  void (*assign)(void* at, const Value& from);  // overwrite from a value of the identical type

  const Rep* (*elem)();     // array/slice/chan element, pointer target, map value
  const Rep* (*key)();      // map key
  const Rep* (*pointer)();  // the rep of a C++ pointer to this storage, where one is known
  const Rep* (*slice)();    // the rep of a dyn::Slice of this storage, where one is known
  std::span<const FieldRep> (*fields)();

  int64_t (*len)(const void*);            // array, chan, map, slice, string
  int64_t (*cap)(const void*);            // array, chan, slice
  void* (*index)(const void*, int64_t);   // array, slice: address of element i
  std::string_view (*text)(const void*);  // string kinds
  bool (*isNil)(const void*);             // chan, func, interface, map, pointer, slice
  // pointer: target; chan: the channel object; func: the code; map: the map object; slice: the
  // first element's storage; unsafe.Pointer: its value.
  const void* (*address)(const void*);

  // pointer: point at a target held by this rep's elem rep (nullptr for nil).
  void (*setAddress)(void* at, const void* target);
  // slice: make a non-nil slice of `len` zero elements and capacity `cap`.
  void (*makeSlice)(void* at, int64_t len, int64_t cap);
  // map: make an empty non-nil map; walk entries; find the value under a key (nullptr when absent);
  // insert or overwrite an entry.
  void (*makeMap)(void* at);
  void (*forEach)(const void* map, void* context, EntryVisitor visit);
  const void* (*find)(const void* map, const Value& key);
  void (*insert)(void* map, const Value& key, const Value& value);
  bool orderedKeys;  // forEach visits keys in ascending key order (std::map)

  // func: call with arguments; returns the results.
  std::vector<Value> (*call)(const void*, std::span<const Value> args);

  // chan: length and capacity come from len/cap; send and receive.
  void (*send)(const void* chan, const Value& v);
  Value (*recv)(const void* chan);

  // The C++ == of two values held in this rep, where it decides deep equality: maps and node-based
  // sequences of numbers, bools or std::string, and the C++ classes compared by their own ==
  // (mapping_user.h); null elsewhere.
  bool (*nativeEqual)(const void* a, const void* b);
  // array, slice: whether an element is == to the object at `element`, which is held in this
  // rep's elem rep, where that == is exactly deep equality (numbers, bools or std::string); null
  // elsewhere. The search runs over the C++ storage, so it costs what std::find costs.
  bool (*nativeContains)(const void* sequence, const void* element);

  // slice whose elements do not lie one after another (std::deque, std::list, std::set, ...):
  // writes the addresses of its len elements, in order, to `out`. Index works as well, but may
  // walk nodes. Every other array and slice rep holds its elements contiguously.
  void (*gather)(const void* sequence, const void** out);
  // slice whose order means nothing (std::unordered_set): it compares as a set and is listed in
  // key order wherever it is shown.
  bool unordered;
  // interface slot that is not a dyn::Value (std::optional, std::variant): the C++ object it
  // holds, with that object's rep in `rep`; null when it holds nothing.
  const void* (*held)(const void* slot, const Rep** rep);
};

}  // namespace dyn
