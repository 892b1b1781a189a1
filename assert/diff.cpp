// The failure diff of Equal: a unified diff of the dumps of two composite values of one type.
#include <string>
#include <string_view>
#include <vector>

#include "assert/internal.h"
#include "dyn/dump.h"
#include "textdiff/unified_diff.h"

namespace assert {

TypeAndKind typeAndKind(const dyn::Value& v) {
  const dyn::Type* t = v.Type();
  if (t->Kind() == dyn::Kind::Pointer) t = t->Elem();
  return {t, t->Kind()};
}

std::string diff(const dyn::Value& expected, const dyn::Value& actual) {
  if (!expected.IsValid() || !actual.IsValid()) return "";
  auto [et, ek] = typeAndKind(expected);
  const dyn::Type* at = typeAndKind(actual).type;
  if (et != at) return "";
  if (ek != dyn::Kind::Struct && ek != dyn::Kind::Map && ek != dyn::Kind::Slice &&
      ek != dyn::Kind::Array)
    return "";
  dyn::SortDumpKeys();
  const std::string e = dyn::dumpValue(expected), a = dyn::dumpValue(actual);
  return "\n\nDiff:\n" + textdiff::UnifiedDiffOfTexts(e, a, "Expected", "", "Actual", "", "", 1);
}

}  // namespace assert
