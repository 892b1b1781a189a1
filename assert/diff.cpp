// The failure diff of Equal: a unified diff of the dumps of two composite values of one type.
#include <string>
#include <string_view>
#include <vector>

#include "assert/internal/package.h"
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
  const dyn::DumpSettings settings = dyn::ProcessDumpSettings();
  // The diff holds the second dump whole in any case. Below the size where it holds both, the
  // first is made whole too, each in one buffer sized for it.
  std::string actualDump = dyn::dumpValue(actual, settings);
  std::string body;
  if (actualDump.size() < textdiff::kWholeTextsBelow) {
    body = textdiff::UnifiedDiffOfTexts(dyn::dumpValue(expected, settings), actualDump, "Expected",
                                        "", "Actual", "", "", 1);
  } else {
    // Dumps of large values run to hundreds of megabytes: the diff reads them piece by piece, as
    // often as it needs, rather than holding both. Each dump is made with the same settings; one
    // whose method texts change from call to call is caught by the diff, which then holds both.
    auto dumpOf = [&settings](const dyn::Value& v) -> textdiff::TextProducer {
      return [&settings, &v](const textdiff::TextSink& piece) {
        dyn::DumpInPieces(v, settings, piece);
      };
    };
    body = textdiff::UnifiedDiffOfProducers(dumpOf(expected), dumpOf(actual), std::move(actualDump),
                                            "Expected", "", "Actual", "", "", 1);
  }
  // A struct without fields (a class known by its own ==) dumps as its text alone: where the two
  // texts are alike, there is nothing the diff could show, so it shows no heading either.
  if (body.empty() && ek == dyn::Kind::Struct && et->NumField() == 0) return "";
  return "\n\nDiff:\n" + body;
}

}  // namespace assert
