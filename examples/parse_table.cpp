// A table-driven suite: each row of a table is a subtest of its own (t.Run), so a failure names
// its row, a row runs alone with -test.run, and a row that cannot run yet is skipped.
//
//   example_parse_table -test.v
//   example_parse_table -test.run 'TestParseInt/hex'
//
// Linked with assert::main, which gives the run its defaults: the source line under each failure
// report, and a summary of the failures on standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "assert/assert.h"
#include "harness/registry.h"
#include "require/require.h"

namespace parse {

// The integer `text` spells: decimal, or hexadecimal after "0x"; nothing for anything else.
std::optional<int64_t> ParseInt(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : base;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

ASSERT_CHECK(TestParseInt) {
  struct Row {
    const char* name;
    std::string_view text;
    std::optional<int64_t> want;
  };
  const Row rows[] = {
      {"decimal", "42", 42},
      {"hex", "0x1f", 31},
      {"empty", "", std::nullopt},
      {"not a digit", "4x2", std::nullopt},
  };
  for (const Row& row : rows) {
    t.Run(row.name, [&](harness::T& t) {
      std::optional<int64_t> got = ParseInt(row.text);
      // require ends this row's subtest only: the next row runs.
      require::Equal(t, row.want.has_value(), got.has_value(), "parsing %s", row.text);
      if (row.want) assert::Equal(t, *row.want, *got, "parsing %s", row.text);
    });
  }
}

ASSERT_CHECK(TestParseNegative) {
  // A check for what is not built yet: it shows as skipped, in CTest too.
  t.Skip("negative numbers are not supported yet");
  assert::Equal(t, std::optional<int64_t>(-1), ParseInt("-1"));
}

}  // namespace parse
