// nlohmann::json documents (any nlohmann::basic_json) as dynamic values: include this header where
// a test passes documents to the assertions.
//
//   assert::Equal(t, nlohmann::json::parse(expected), service.Reply());
//
// A document becomes the JSON model of json_document.h: objects as json.Object (map[string]
// interface {}, keys in order), arrays as json.Array ([]interface {}), integers as int64 (uint64
// beyond its range), floats as float64, texts, booleans, null as the absent value; a binary value
// as []uint8. Two documents are Equal when they are deeply equal as that model, so an integer and
// a float of the same size differ (1 and 1.0, which nlohmann's == takes for equal); a failed
// Equal prints each document as its JSON text and appends the diff of the two models' dumps,
// which names the member that differs. The conversion copies the document once, when the
// assertion views it.
//
// Without this header a document is no value: passing one to an assertion fails to compile with an
// error that names this header, so every file of a program that compiles maps documents alike.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dyn/containers.h"
#include "dyn/json.h"
#include "dyn/json_document.h"
#include "dyn/value.h"

namespace dyn::detail {

// Documents nest at most kMaxJSONDepth levels deep, as the JSON reader's texts do (json.h): a
// deeper one is a run-time error panic, never a stack overflow.
[[noreturn]] void JSONDocumentDepthPanic();

// The model of a document, built from the top down without recursion: a container is made empty,
// handed to its parent (which shares it), and filled from a work list.
template <class J>
class JSONDocumentBuilder {
 public:
  static Value Of(const J& document) {
    JSONDocumentBuilder b;
    Value root = b.node(document, 0);
    while (!b.work_.empty()) {
      Open open = std::move(b.work_.back());
      b.work_.pop_back();
      if (open.node->is_object()) {
        for (const auto& [key, member] : open.node->items())
          open.members.Set(key, b.node(member, open.depth + 1));
      } else {
        int64_t i = 0;
        for (const J& element : *open.node) open.elements[i++] = b.node(element, open.depth + 1);
      }
    }
    return root;
  }

 private:
  struct Open {
    const J* node;
    int depth;
    Map<std::string, Value> members;  // of an object
    Slice<Value> elements;            // of an array
  };

  // The value of `j`; an object or array empty, and listed to be filled.
  Value node(const J& j, int depth) {
    switch (j.type()) {
      case nlohmann::json::value_t::object: {
        if (depth >= kMaxJSONDepth) JSONDocumentDepthPanic();
        auto members = MakeMap<std::string, Value>();
        work_.push_back(Open{&j, depth, members, {}});
        return JSONObjectValue(members);
      }
      case nlohmann::json::value_t::array: {
        if (depth >= kMaxJSONDepth) JSONDocumentDepthPanic();
        auto elements = Slice<Value>::Make(static_cast<int64_t>(j.size()));
        work_.push_back(Open{&j, depth, {}, elements});
        return JSONArrayValue(elements);
      }
      case nlohmann::json::value_t::number_integer:
        return Value(static_cast<int64_t>(j.template get<typename J::number_integer_t>()));
      case nlohmann::json::value_t::number_unsigned: {
        auto n = static_cast<uint64_t>(j.template get<typename J::number_unsigned_t>());
        if (n <= static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<int64_t>(n));
        return Value(n);
      }
      case nlohmann::json::value_t::number_float:
        return Value(static_cast<double>(j.template get<typename J::number_float_t>()));
      case nlohmann::json::value_t::string:
        return Value(j.template get_ref<const typename J::string_t&>());
      case nlohmann::json::value_t::boolean:
        return Value(j.template get<bool>());
      case nlohmann::json::value_t::binary: {
        const auto& bytes = j.get_binary();
        auto out = Slice<uint8_t>::Make(static_cast<int64_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) out[static_cast<int64_t>(i)] = bytes[i];
        return Value(out);
      }
      default:  // null, discarded
        return Value();
    }
  }

  std::vector<Open> work_;
};

// A document is converted: at the top level it is its model's value (kModel), as an element,
// field or content an interface {} that holds it.
template <class J>
struct JSONDocumentMapping {
  static constexpr bool kMapped = true;
  static constexpr bool kConvert = true;
  static constexpr bool kModel = true;
  using Stored = Value;
  static const Rep* rep() { return &kEmptyInterfaceRep; }
  static Value convert(const J& j) { return JSONDocumentBuilder<J>::Of(j); }
};
// The table's row (mapping.h says how it is found).
template <class J>
requires nlohmann::detail::is_basic_json<J>::value JSONDocumentMapping<J> dynRow(RowKey<J>);

}  // namespace dyn::detail
