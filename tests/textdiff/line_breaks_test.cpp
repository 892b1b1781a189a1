// The word-at-a-time line-break scan behind the line lists of texts: it must find exactly the
// bytes a byte-by-byte scan finds, wherever they lie in a word and whatever bytes surround them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textdiff/internal/line_index.h"

namespace {

std::vector<size_t> breaksOneByOne(const std::string& text) {
  std::vector<size_t> at;
  for (size_t k = 0; k < text.size(); k++) {
    if (text[k] == '\n') at.push_back(k);
  }
  return at;
}

std::vector<size_t> breaksScanned(const std::string& text) {
  std::vector<size_t> at;
  textdiff::detail::ForEachBreak(text, [&](size_t k) { at.push_back(k); });
  return at;
}

// Bytes one bit or one borrow away from '\n' (0x0a), the high-bit bytes and NUL, which a scan
// that lets carries cross bytes would take for breaks or miss them beside.
TEST(LineBreaks, FoundAtEveryPositionAmongLookAlikes) {
  const char fillers[] = {'a', '\x0b', '\x09', '\x0e', '\x8a', '\x00', '\xff', '\x80', '\x01'};
  for (char filler : fillers) {
    for (size_t size = 0; size <= 19; size++) {
      // Breaks at every subset of positions would be too many; each position alone, each pair
      // of neighbours, and every third byte cover the word edges and the tail.
      std::vector<std::string> texts{std::string(size, filler)};
      for (size_t k = 0; k < size; k++) {
        std::string one(size, filler), two(size, filler), third(size, filler);
        one[k] = '\n';
        two[k] = '\n';
        if (k + 1 < size) two[k + 1] = '\n';
        for (size_t j = k; j < size; j += 3) third[j] = '\n';
        texts.insert(texts.end(), {one, two, third});
      }
      for (const std::string& text : texts) {
        EXPECT_EQ(breaksScanned(text), breaksOneByOne(text)) << int(filler) << " " << size;
        EXPECT_EQ(textdiff::detail::CountBreaks(text), breaksOneByOne(text).size());
      }
    }
  }
}

// Counted in bytewise sums that are added up every 255 words: texts of breaks alone, longer than
// that, must not overflow a byte of the sum.
TEST(LineBreaks, CountedInTextsOfManyWords) {
  for (size_t size : {2039, 2040, 2041, 4080, 10007}) {
    const std::string breaks(size, '\n');
    EXPECT_EQ(textdiff::detail::CountBreaks(breaks), size);
    std::string mixed;
    for (size_t k = 0; k < size; k++) mixed += k % 3 ? 'x' : '\n';
    EXPECT_EQ(textdiff::detail::CountBreaks(mixed), breaksOneByOne(mixed).size());
  }
}

TEST(LineBreaks, TextLinesAreSplitLines) {
  for (std::string text : {"", "\n", "ab", "a\nb\n", "one line of more than eight\nand the rest",
                           "\n\n\n\n\n\n\n\n\n\n", "12345678\n12345678\n1234567\n"}) {
    const textdiff::detail::TextLines lines(text);
    const std::vector<std::string> want = textdiff::SplitLines(text);
    ASSERT_EQ(lines.size(), want.size()) << text;
    for (size_t k = 0; k < want.size(); k++) EXPECT_EQ(lines[k], want[k]) << text << " " << k;
  }
}

}  // namespace
