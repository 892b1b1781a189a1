// The digest that tells a produced text from another one: the same however the text is cut,
// another one for another text.
#include "textdiff/internal/produced_lines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using textdiff::detail::TextDigest;

uint64_t digestOf(std::initializer_list<std::string_view> pieces) {
  TextDigest digest;
  for (std::string_view piece : pieces) digest.Add(piece);
  return digest.Value();
}

TEST(TextDigest, IsTheSameWhereverTheTextIsCut) {
  const std::string_view text = "a text of 37 bytes, cut in 3 places\n";
  const uint64_t whole = digestOf({text});
  for (size_t i = 0; i <= text.size(); i++) {
    for (size_t j = i; j <= text.size(); j++) {
      EXPECT_EQ(
          digestOf({text.substr(0, i), std::string_view(), text.substr(i, j - i), text.substr(j)}),
          whole)
          << i << " " << j;
    }
  }
}

TEST(TextDigest, TellsTextsApart) {
  // Every text that differs from another one in one byte, in its length or in trailing NULs.
  const std::string base = "0123456789abcdefghij";
  std::set<std::string> texts = {"",          std::string(1, '\0'), std::string(2, '\0'), base,
                                 base + '\0', base.substr(0, 8),    base.substr(0, 16)};
  for (size_t k = 0; k < base.size(); k++) {
    std::string changed = base;
    changed[k] ^= 1;
    texts.insert(changed);
    changed[k] ^= static_cast<char>(0x81);
    texts.insert(changed);
  }
  std::set<uint64_t> digests;
  for (const std::string& text : texts) digests.insert(digestOf({text}));
  EXPECT_EQ(digests.size(), texts.size());
}

}  // namespace
