// Whether a container holds an element, and the containment assertions.
#include <optional>
#include <string>

#include "assert/assertions.h"
#include "assert/internal/package.h"
#include "dyn/deep_equal.h"
#include "dyn/panic.h"

namespace assert {

namespace {

// The element's text form when the container is a text: a text as itself, anything else as the
// facility's placeholder naming its type.
std::string textForm(const dyn::Value& element) {
  if (!element.IsValid()) return "<invalid Value>";
  if (element.Kind() == dyn::Kind::String) return std::string(element.String());
  return "<" + element.Type()->String() + " Value>";
}

bool hasKey(const dyn::Value& map, const dyn::Value& element) {
  bool found = false;
  map.MapRange([&](const dyn::Value& key, const dyn::Value&) {
    found = ObjectsAreEqual(key.Content(), element);
    return !found;
  });
  return found;
}

IncludeResult search(const dyn::Value& list, const dyn::Value& element) {
  switch (list.Kind()) {
    case dyn::Kind::String:
      return {true, list.String().find(textForm(element)) != std::string_view::npos};
    case dyn::Kind::Map:
      return {true, hasKey(list, element)};
    case dyn::Kind::Array:
    case dyn::Kind::Slice: {
      // Elements of one C++ type whose == is deep equality are searched in their own storage.
      if (std::optional<bool> found = dyn::ContainsInPlace(list, element)) return {true, *found};
      dyn::Elements elements(list);
      for (int64_t i = 0; i < elements.Len(); i++)
        if (ObjectsAreEqual(elements[i].Content(), element)) return {true, true};
      return {true, false};
    }
    case dyn::Kind::Chan:
      // A channel has a length but no items by index: searchable only while nothing waits in it.
      return {list.Len() == 0, false};
    default:
      // The absent value and every kind without a length.
      return {false, false};
  }
}

}  // namespace

IncludeResult includeElement(const dyn::Value& list, const dyn::Value& element) {
  // The shapes that cannot be searched are told apart by kind above rather than by letting the
  // facility panic, which would walk the stack for nothing. Whatever the comparison itself raises
  // (a user's type misbehaving) is recovered here; the barrier keeps such a panic from running
  // the guards that callers further out have armed.
  try {
    dyn::RecoveryBarrier barrier;
    return search(list, element);
  } catch (...) {
    return {false, false};
  }
}

namespace detail {

namespace {
[[gnu::cold]] bool notApplicable(Handle t, const Value& s, MsgAndArgs msgAndArgs) {
  return Fail(t, dyn::Sprintf("\"%s\" could not be applied builtin len()", s), msgAndArgs);
}
}  // namespace

bool Contains(Handle t, const Value& s, const Value& contains, MsgAndArgs msgAndArgs) {
  auto [ok, found] = includeElement(s, contains);
  if (!ok) return notApplicable(t, s, msgAndArgs);
  if (!found)
    return Fail(t, dyn::Sprintf("\"%s\" does not contain \"%s\"", s, contains), msgAndArgs);
  return true;
}

bool NotContains(Handle t, const Value& s, const Value& contains, MsgAndArgs msgAndArgs) {
  auto [ok, found] = includeElement(s, contains);
  if (!ok) return notApplicable(t, s, msgAndArgs);
  if (found)
    return Fail(t, dyn::Sprintf("\"%s\" should not contain \"%s\"", s, contains), msgAndArgs);
  return true;
}

}  // namespace detail
}  // namespace assert
