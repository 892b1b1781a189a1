// The failure diff of Equal: a unified diff of the dumps of two composite values of one type.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "assert/internal.h"
#include "dyn/dump.h"
#include "textdiff/unified_diff.h"

namespace assert {

namespace {

// The lines textdiff::SplitLines gives for a dump, which ends in a line break, as views: a view
// of each line, break included, then a last line of one break. Dumps of large values have
// millions of short lines; a string for each would cost several times the dump.
std::vector<std::string_view> lineViews(std::string_view dump) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<size_t>(std::count(dump.begin(), dump.end(), '\n')) + 1);
  for (size_t start = 0, end; (end = dump.find('\n', start)) != std::string_view::npos;
       start = end + 1)
    lines.push_back(dump.substr(start, end + 1 - start));
  lines.push_back("\n");
  return lines;
}

}  // namespace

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
  return "\n\nDiff:\n" + textdiff::UnifiedDiffOfViews(lineViews(e), lineViews(a), "Expected", "",
                                                      "Actual", "", "", 1);
}

}  // namespace assert
