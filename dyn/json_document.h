// JSON documents as dynamic values: the JSON model of the JSON reader (json.h), with integers kept
// exact and the containers of a document named, so that the one-line form of a document (%#v)
// is its JSON text while its dump and its equality stay structural:
//
//   object        json.Object   named map[string]interface {}; the dump lists keys in order
//   array         json.Array    named []interface {}, capacity equal to length
//   integer       int64         (uint64 for one beyond the range of int64)
//   float         float64
//   string        string
//   true, false   bool
//   null          the absent value
//
// %#v of a json.Object or json.Array is its compact JSON text (keys in order, no blanks); %v and
// the dump show the model. A document is built from its leaves up: dyn/nlohmann_json.h builds
// one from a nlohmann::json.
#pragma once

#include <string>

#include "dyn/containers.h"
#include "dyn/value.h"

namespace dyn {

// The document value of an object (json.Object) and of an array (json.Array), whose members are
// document values themselves.
Value JSONObjectValue(Map<std::string, Value> members);
Value JSONArrayValue(Slice<Value> elements);

// The compact JSON text of a document value: objects with their keys in order, numbers in their
// shortest form, texts with the escapes JSON needs.
std::string JSONText(const Value& document);

}  // namespace dyn
