#include "dyn/source_location.h"

#include <gtest/gtest.h>

#include <string_view>

#include "dyn/format.h"

namespace {

// Positions are taken by default arguments; each must name the line of the call that relies on
// the default, with either compiler (std::source_location or the builtin-based fallback).
dyn::SourceLocation here(dyn::SourceLocation where = dyn::SourceLocation::current()) {
  return where;
}
dyn::SourceLocation formatWhere(const dyn::Format& format) { return format.where; }

TEST(SourceLocation, DefaultArgumentRecordsTheCallersPosition) {
  const dyn::SourceLocation direct = dyn::SourceLocation::current();
  const unsigned directLine = __LINE__ - 1;
  const dyn::SourceLocation viaDefault = here();
  const unsigned viaDefaultLine = __LINE__ - 1;
  // Converting a text to dyn::Format runs Format's own default argument at the conversion.
  const dyn::SourceLocation viaFormat = formatWhere("text");
  const unsigned viaFormatLine = __LINE__ - 1;

  const struct {
    dyn::SourceLocation where;
    unsigned line;
  } cases[] = {{direct, directLine}, {viaDefault, viaDefaultLine}, {viaFormat, viaFormatLine}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.where.line(), c.line);
    EXPECT_STREQ(c.where.file_name(), __FILE__);
    EXPECT_NE(std::string_view(c.where.function_name()).find("TestBody"), std::string_view::npos)
        << c.where.function_name();
  }
}

TEST(SourceLocation, DefaultConstructedIsTheUnknownPosition) {
  const dyn::SourceLocation unknown;
  EXPECT_EQ(unknown.line(), 0u);
  EXPECT_STREQ(unknown.file_name(), "");
  EXPECT_STREQ(unknown.function_name(), "");
}

}  // namespace
