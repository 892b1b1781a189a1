// Colour for the lines the harness prints on standard output (Options::color), as ANSI escape
// sequences: the word of a result line green for PASS, red for FAIL and LATE, yellow for SKIP;
// the verdict line green for PASS, red for FAIL; and in a check's reports the removed lines of a
// diff red, the added ones green.
//
// The colouring reads the text as the text report writes it, whole lines at a time:
//   - a result line is "--- <WORD>: ..." after any indentation of blanks (nested results are
//     indented); only the word is coloured;
//   - a verdict line is exactly "PASS" or "FAIL";
//   - a diff begins after a line that holds "Diff:" behind the tabs of a report's decoration, and
//     goes on while the lines begin with those same tabs and then "-", "+", "@" or a blank; each
//     line that begins with "-" or "+" there is coloured whole (but for its newline).
// A check's own text cannot pass for any of these: every line of its reports begins with a tab.
// The JSON events and the JUnit report never get colour. A signal handler, which cannot rewrite
// text, writes its FAIL line with kColoredFailLead in place of "--- FAIL: " and the reports as
// they are.
#pragma once

#include <string>
#include <string_view>

#include "harness/color.h"

namespace harness::detail {

inline constexpr std::string_view kColorRed = "\x1b[31m";
inline constexpr std::string_view kColorGreen = "\x1b[32m";
inline constexpr std::string_view kColorYellow = "\x1b[33m";
inline constexpr std::string_view kColorReset = "\x1b[0m";
// "--- FAIL: " with FAIL in red.
inline constexpr std::string_view kColoredFailLead = "--- \x1b[31mFAIL\x1b[0m: ";

// Whether the lines on standard output get colour: Always, Never, or for Auto whether standard
// output is a terminal and NO_COLOR is unset or empty.
bool ColorWanted(Color when);

// `text` with the colours above.
std::string Colored(std::string_view text);

}  // namespace harness::detail
