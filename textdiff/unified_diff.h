// Unified diffs of two line lists: lines in, diff text out. It knows nothing about what the lines
// stand for; SplitLines turns any text into the line list it expects, so two texts diff as
//   UnifiedDiff(SplitLines(x), SplitLines(y), "x", "", "y", "", "", 3)
// The matching is the one of textdiff/sequence_matcher.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textdiff/sequence_matcher.h"

namespace textdiff {

// Cuts text after every "\n", each piece keeping its line break. The rest after the last "\n"
// gets a "\n" appended and stays as the last line even when empty: "a\nb\n" gives
// {"a\n", "b\n", "\n"}, "ab" gives {"ab\n"}, "" gives {"\n"}.
std::vector<std::string> SplitLines(std::string_view text);

// The unified diff that turns a into b, or "" when they have no change (no header either).
// The header is "--- " fromName, a tab and fromDate unless fromDate is empty, lineEnd; then the
// same with "+++ " and toName / toDate. Each hunk follows under "@@ -range +range @@" lineEnd,
// a range being "start,count" counted from 1, "start" alone for one line, and for no lines the
// number of the line before it with ",0". Lines are written after " ", "-" or "+" exactly as they
// are: they should carry their own line breaks, as SplitLines gives them; nothing is added.
// An empty lineEnd stands for "\n"; a negative context for 3.
std::string UnifiedDiff(const std::vector<std::string>& a, const std::vector<std::string>& b,
                        std::string_view fromName, std::string_view fromDate,
                        std::string_view toName, std::string_view toDate, std::string_view lineEnd,
                        int context);
// The same for lines viewed in texts kept elsewhere: no copy of each line, which for long lists
// of short lines costs several times the texts themselves.
std::string UnifiedDiffOfViews(const std::vector<std::string_view>& a,
                               const std::vector<std::string_view>& b, std::string_view fromName,
                               std::string_view fromDate, std::string_view toName,
                               std::string_view toDate, std::string_view lineEnd, int context);
// The same for two texts, cut as SplitLines cuts them, each line viewed where it is; the texts
// must outlive the call only. For millions of short lines this costs a fraction of the lists.
std::string UnifiedDiffOfTexts(std::string_view a, std::string_view b, std::string_view fromName,
                               std::string_view fromDate, std::string_view toName,
                               std::string_view toDate, std::string_view lineEnd, int context);

// A text given by what writes it: called with a sink, it hands the sink the text in consecutive
// pieces, cut anywhere. Every call should produce the same text (see UnifiedDiffOfProducers).
using TextSink = std::function<void(std::string_view)>;
using TextProducer = std::function<void(const TextSink&)>;

// Texts below this size (the second one, produced first) are diffed whole.
inline constexpr size_t kWholeTextsBelow = size_t{4} << 20;

// The same as UnifiedDiffOfTexts for two produced texts, for texts too large to hold both at
// once. The second text is produced and held whole; when it is below `wholeBelow` bytes, the
// first is too and they are diffed as texts. Otherwise the first text's lines are matched as it
// is produced, without keeping it, and after the matching both texts are produced once more to
// keep only the lines the diff prints, so each is produced twice. When either gives another text
// on its second call (another number of lines, or another digest of its whole text, however it
// is cut), both are produced a third time and those texts diffed whole, so that the lines printed
// are always the lines matched.
std::string UnifiedDiffOfProducers(const TextProducer& a, const TextProducer& b,
                                   std::string_view fromName, std::string_view fromDate,
                                   std::string_view toName, std::string_view toDate,
                                   std::string_view lineEnd, int context,
                                   size_t wholeBelow = kWholeTextsBelow);
// The same with the second text's first production already made: `bText` is what `b` gives, which
// saves producing it once when the caller has it at hand.
std::string UnifiedDiffOfProducers(const TextProducer& a, const TextProducer& b, std::string bText,
                                   std::string_view fromName, std::string_view fromDate,
                                   std::string_view toName, std::string_view toDate,
                                   std::string_view lineEnd, int context,
                                   size_t wholeBelow = kWholeTextsBelow);

}  // namespace textdiff
