// Method texts in the dump, and the order of map entries, which for some keys is the order of
// their method texts.
#include <algorithm>

#include "dyn/format.h"
#include "dyn/internal/dump_state.h"
#include "dyn/internal/format_printer.h"
#include "dyn/internal/text_method.h"

namespace dyn::detail {

namespace {

// Keys of these kinds are ordered by the formatter's key order, which is the dump's: false before
// true, numbers by value, strings bytewise, arrays element by element. Pointer and interface keys
// have no order of their own; any order will do, so the formatter's serves as well.
bool orderedByKind(Kind k) {
  return FamilyOf(k) != KindFamily::Composite && FamilyOf(k) != KindFamily::Complex;
}
bool orderedByText(Kind k) {
  return !orderedByKind(k) && k != Kind::Array && k != Kind::Pointer && k != Kind::Interface;
}

}  // namespace

// Error() before String(), each on the type itself and then on a pointer to it, whose method set
// holds the methods of either receiver.
const Method* Dumper::textMethod(const Type* t) {
  if (t == lastType_) return lastMethod_;
  if (!MayHaveMethods(t)) return nullptr;
  auto [it, fresh] = methods_.try_emplace(t, nullptr);
  if (fresh) {
    const Type* pointer = settings_.pointerMethods ? types::PointerTo(t) : nullptr;
    for (std::string_view name : {"Error", "String"}) {
      const Method* m = TextMethod(t, name);
      if (!m && pointer) m = TextMethod(pointer, name);
      if (m) {
        it->second = m;
        break;
      }
    }
  }
  lastType_ = t;
  lastMethod_ = it->second;
  return lastMethod_;
}

bool Dumper::methodText(const Value& v, bool& found, std::string& text, Value& panicValue) {
  const Method* m = textMethod(v.Type());
  found = m != nullptr;
  if (!m) return false;
  return RunContained(
      [&] {
        if (!m->pointerReceiver) {
          text = m->invoke(v, {}).at(0).String();
          return;
        }
        if (v.CanAddr()) {
          text = m->invoke(v.Addr(), {}).at(0).String();
          return;
        }
        // A value without an address of its own is called on a copy that has one.
        Value copy = Value::CopyOf(v.Rep(), v.Data(), v.Type());
        Value addressable =
            Value::FromStorage(copy.Type(), copy.Rep(), copy.Data(), copy.Owner(), true);
        text = m->invoke(addressable.Addr(), {}).at(0).String();
      },
      panicValue);
}

// Writes the method text of v, or the panic of its method; true when the text stands for the
// value's body.
bool Dumper::writeMethodText(const Value& v) {
  bool found = false;
  std::string text;
  Value panicValue;
  if (methodText(v, found, text, panicValue)) {
    if (!settings_.continueOnMethod) {
      out_ += text;
      return true;
    }
    out_ += '(';
    out_ += text;
    out_ += ") ";
    return false;
  }
  if (found) {
    out_ += "(PANIC=";
    out_ += Sprintf("%v", panicValue);
    out_ += ')';
  }
  return false;
}

Dumper::Entries Dumper::mapEntries(const Value& map) {
  Entries entries;
  if (!settings_.sortKeys) {
    entries.reserve(static_cast<size_t>(map.Len()));
    map.MapRange([&](const Value& k, const Value& v) {
      entries.emplace_back(k, v);
      return true;
    });
    return entries;
  }
  entries = SortedMapEntries(map);
  if (!settings_.methods || !orderedByText(map.Type()->Key()->Kind())) return entries;
  // Keys of other kinds are ordered by their method texts when every key has one.
  std::vector<std::pair<std::string, size_t>> texts;
  texts.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    bool found = false;
    std::string text;
    Value panicValue;
    if (!methodText(entries[i].first, found, text, panicValue)) return entries;
    texts.emplace_back(std::move(text), i);
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Entries sorted;
  sorted.reserve(entries.size());
  for (const auto& t : texts) sorted.push_back(std::move(entries[t.second]));
  return sorted;
}

}  // namespace dyn::detail
