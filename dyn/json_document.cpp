// The named containers of JSON documents and their JSON text.
#include "dyn/json_document.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dyn/format.h"
#include "dyn/panic.h"
#include "dyn/register.h"

namespace dyn {
namespace detail::json {

using Members = Map<std::string, Value>;
using Elements = Slice<Value>;

// The named types over the model's containers, with the JSON text as their GoString.
struct Object {
  Members members;
  std::string GoString() const;
};
struct Array {
  Elements elements;
  std::string GoString() const;
};
[[maybe_unused]] inline NamedDesc dynNamed(Object*) {
  return {"json", "Object", &StorageRepOf<Members>};
}
[[maybe_unused]] inline NamedDesc dynNamed(Array*) {
  return {"json", "Array", &StorageRepOf<Elements>};
}
DYN_VALUE_METHODS(Object, GoString);
DYN_VALUE_METHODS(Array, GoString);
// Each struct is described to dyn by the storage rep of its container, so it must hold that
// container and nothing else. An added field changes the size and stops the build here.
static_assert(sizeof(Object) == sizeof(Members) && sizeof(Array) == sizeof(Elements));

void writeText(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          out += Sprintf("\\u%04x", static_cast<int>(u));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void writeValue(std::string& out, const Value& v);

void writeMembers(std::string& out, const Value& object) {
  std::vector<Value> keys = object.MapKeys();
  // Sorting makes the text independent of the order in which the map hands out its keys. The order
  // is by bytes, so "10" comes before "9" and "B" before "a".
  std::sort(keys.begin(), keys.end(),
            [](const Value& a, const Value& b) { return a.String() < b.String(); });
  out += '{';
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ',';
    writeText(out, keys[i].String());
    out += ':';
    writeValue(out, object.MapIndex(keys[i]));
  }
  out += '}';
}

// Appends to out and recurses into containers, so nesting costs call stack. It chooses by kind,
// not by named type: json.Object and a plain string map are written alike, and an interface adds
// nothing of its own around its content.
void writeValue(std::string& out, const Value& v) {
  if (!v.IsValid()) {
    out += "null";
    return;
  }
  switch (v.Kind()) {
    case Kind::Interface:
      writeValue(out, v.Content());
      break;
    case Kind::Map:
      writeMembers(out, v);
      break;
    case Kind::Slice:
    case Kind::Array:
      out += '[';
      for (int64_t i = 0; i < v.Len(); ++i) {
        if (i > 0) out += ',';
        writeValue(out, v.Index(i));
      }
      out += ']';
      break;
    case Kind::String:
      writeText(out, v.String());
      break;
    case Kind::Bool:
      out += v.Bool() ? "true" : "false";
      break;
    default:
      out += Sprintf("%v", v);  // numbers: %v is their shortest form, which JSON reads
  }
}

// JSONText walks maps and slices by kind instead of asking for their GoString, so this call does
// not come back here.
std::string Object::GoString() const { return JSONText(Value(*this)); }
std::string Array::GoString() const { return JSONText(Value(*this)); }

}  // namespace detail::json

Value JSONObjectValue(Map<std::string, Value> members) {
  return Value(detail::json::Object{std::move(members)});
}
Value JSONArrayValue(Slice<Value> elements) {
  return Value(detail::json::Array{std::move(elements)});
}

namespace detail {
void JSONDocumentDepthPanic() { RuntimePanic("dyn: JSON document nested too deep"); }
}  // namespace detail

std::string JSONText(const Value& document) {
  std::string out;
  detail::json::writeValue(out, document);
  return out;
}

}  // namespace dyn
