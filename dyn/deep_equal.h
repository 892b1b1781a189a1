// Deep equality of dynamic values: the "same type and same contents" test behind the equality
// assertions and the zero-value test.
//
// Types are compared by identity first (a named type differs from its underlying type, uint32
// from int32). Then, by kind: scalars by ordinary comparison (numeric for floats and complex
// parts, so NaN equals nothing and +0 equals -0); channels and unsafe pointers by identity;
// arrays and structs element by element (private fields included); slices and maps are equal when
// both are nil, or both are non-nil with the same length and either the same storage or deeply
// equal elements (a nil slice or map never equals an empty one); pointers when they hold the same
// address or point to deeply equal values; interface slots when both hold nothing or hold deeply
// equal values; functions only when both are nil.
//
// The comparison terminates on self-referencing data: a pair of addressable arrays, structs or
// interface slots, or of slices or maps by the storage they refer to, met a second time counts as
// equal, and the same storage on both sides counts as equal at once. It never recurses more than
// a bounded depth, so very deep acyclic data (long linked lists) does not exhaust the stack.
#pragma once

#include <optional>

#include "dyn/value.h"

namespace dyn {

// Whether a and b are deeply equal; two absent values are equal, an absent value equals nothing
// else.
bool DeepEqual(const Value& a, const Value& b);

// Whether the array or slice `sequence` has an element deeply equal to `element`, decided in the
// sequence's own C++ storage where that is exact: elements of one C++ number, bool or std::string
// type and an element of exactly that type. Empty where it cannot be decided that way; the caller
// then compares element by element.
std::optional<bool> ContainsInPlace(const Value& sequence, const Value& element);

}  // namespace dyn
