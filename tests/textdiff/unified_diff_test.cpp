#include "textdiff/unified_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "textdiff/sequence_matcher.h"

namespace {

using textdiff::EditRun;
using textdiff::Hunk;
using textdiff::MatchingBlock;
using textdiff::Tag;
using textdiff::UnifiedDiff;

// "a b c" gives the lines "a\n", "b\n", "c\n"; "" gives no lines.
std::vector<std::string> Lines(std::string_view words) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < words.size()) {
    size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    lines.push_back(std::string(words.substr(start, end - start)) + "\n");
    start = end + 1;
  }
  return lines;
}

std::string Diff(const std::vector<std::string>& a, const std::vector<std::string>& b,
                 int context = 1) {
  return UnifiedDiff(a, b, "Expected", "", "Actual", "", "", context);
}

constexpr std::string_view kHeader = "--- Expected\n+++ Actual\n";

struct DiffCase {
  std::string name;
  std::string a;
  std::string b;
  int context;
  std::string hunks;  // the expected text after the header; "" for no output at all
};

TEST(UnifiedDiffTest, Cases) {
  const DiffCase cases[] = {
      {"insertion", "a b c", "a b X c", 1, "@@ -2,2 +2,3 @@\n b\n+X\n c\n"},
      {"deletion", "a b c d", "a d", 1, "@@ -1,4 +1,2 @@\n a\n-b\n-c\n d\n"},
      {"replacement", "a b c", "a X c", 1, "@@ -1,3 +1,3 @@\n a\n-b\n+X\n c\n"},
      {"change in the first line", "a b c", "X b c", 1, "@@ -1,2 +1,2 @@\n-a\n+X\n b\n"},
      {"change in the last line", "a b c", "a b X", 1, "@@ -2,2 +2,2 @@\n b\n-c\n+X\n"},
      {"one equal line between changes", "a b c d e", "a B c D e", 1,
       "@@ -1,5 +1,5 @@\n a\n-b\n+B\n c\n-d\n+D\n e\n"},
      {"two equal lines between changes", "a b c1 c2 d e", "a B c1 c2 D e", 1,
       "@@ -1,6 +1,6 @@\n a\n-b\n+B\n c1\n c2\n-d\n+D\n e\n"},
      {"three equal lines between changes", "a b c1 c2 c3 d e", "a B c1 c2 c3 D e", 1,
       "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c1\n"
       "@@ -5,3 +5,3 @@\n c3\n-d\n+D\n e\n"},
      {"context 0", "a b c d e", "a B c D e", 0, "@@ -2 +2 @@\n-b\n+B\n@@ -4 +4 @@\n-d\n+D\n"},
      {"context 1 around a middle change", "l1 l2 l3 l4 l5 l6 l7 l8 l9",
       "l1 l2 l3 l4 X l6 l7 l8 l9", 1, "@@ -4,3 +4,3 @@\n l4\n-l5\n+X\n l6\n"},
      {"context 3", "l1 l2 l3 l4 l5 l6 l7 l8 l9", "l1 l2 l3 l4 X l6 l7 l8 l9", 3,
       "@@ -2,7 +2,7 @@\n l2\n l3\n l4\n-l5\n+X\n l6\n l7\n l8\n"},
      {"negative context stands for 3", "l1 l2 l3 l4 l5 l6 l7 l8 l9", "l1 l2 l3 l4 X l6 l7 l8 l9",
       -1, "@@ -2,7 +2,7 @@\n l2\n l3\n l4\n-l5\n+X\n l6\n l7\n l8\n"},
      {"context 3, six equal lines between changes", "l1 l2 l3 l4 l5 l6 l7 l8",
       "X1 l2 l3 l4 l5 l6 l7 X8", 3,
       "@@ -1,8 +1,8 @@\n-l1\n+X1\n l2\n l3\n l4\n l5\n l6\n l7\n-l8\n+X8\n"},
      {"negative context, seven equal lines between changes", "l1 l2 l3 l4 l5 l6 l7 l8 l9",
       "X1 l2 l3 l4 l5 l6 l7 l8 X9", -5,
       "@@ -1,4 +1,4 @@\n-l1\n+X1\n l2\n l3\n l4\n"
       "@@ -6,4 +6,4 @@\n l6\n l7\n l8\n-l9\n+X9\n"},
      {"first list empty", "", "a b", 1, "@@ -0,0 +1,2 @@\n+a\n+b\n"},
      {"second list empty", "a b", "", 1, "@@ -1,2 +0,0 @@\n-a\n-b\n"},
      {"both lists empty", "", "", 1, ""},
      {"both lists empty, context 0", "", "", 0, ""},
      {"identical lists", "a b c", "a b c", 1, ""},
      {"identical lists, context 0", "a b c", "a b c", 0, ""},
      {"ranges: empty after line 4, one line", "l1 l2 l3 l4 l5 l6", "l1 l2 l3 l4 X l5 l6", 0,
       "@@ -4,0 +5 @@\n+X\n"},
      {"ranges: one line, empty after line 2", "l1 l2 l3 l4", "l1 l2 l4", 0,
       "@@ -3 +2,0 @@\n-l3\n"},
      {"ranges: five lines from line 2", "l1 l2 l3 l4 l5 l6 l7", "l1 X l7", 0,
       "@@ -2,5 +2 @@\n-l2\n-l3\n-l4\n-l5\n-l6\n+X\n"},
      // p q and r s are equally long matches; the one earlier in the first list is kept.
      {"tie: earliest in the first list wins", "p q r s", "r s p q", 1,
       "@@ -1,4 +1,4 @@\n+r\n+s\n p\n q\n-r\n-s\n"},
      {"tie: earliest in the second list wins", "x", "x x", 1, "@@ -1 +1,2 @@\n x\n+x\n"},
      // The run x x at the end of the second list is longer than the x at its start.
      {"a line repeated at adjacent positions", "x x", "x y x x", 1, "@@ -1 +1,3 @@\n+x\n+y\n x\n"},
  };
  for (const DiffCase& c : cases) {
    const std::string want = c.hunks.empty() ? "" : std::string(kHeader) + c.hunks;
    EXPECT_EQ(Diff(Lines(c.a), Lines(c.b), c.context), want) << c.name;
  }
}

struct HeaderCase {
  std::string fromName, fromDate, toName, toDate, lineEnd;
  std::string want;
};

TEST(UnifiedDiffTest, HeaderAndLineEnd) {
  const HeaderCase cases[] = {
      {"Expected", "", "Actual", "", "", "--- Expected\n+++ Actual\n@@ -1 +1 @@\n-x\n+y\n"},
      {"a.txt", "2024-01-01 10:00", "b.txt", "2024-01-02 11:00", "",
       "--- a.txt\t2024-01-01 10:00\n+++ b.txt\t2024-01-02 11:00\n@@ -1 +1 @@\n-x\n+y\n"},
      {"a", "", "b", "today", "", "--- a\n+++ b\ttoday\n@@ -1 +1 @@\n-x\n+y\n"},
      // The line end closes header lines only; the lines keep their own breaks.
      {"Expected", "", "Actual", "", "\r\n",
       "--- Expected\r\n+++ Actual\r\n@@ -1 +1 @@\r\n-x\n+y\n"},
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(UnifiedDiff(Lines("x"), Lines("y"), c.fromName, c.fromDate, c.toName, c.toDate,
                          c.lineEnd, 1),
              c.want)
        << c.fromName << " " << c.toDate << " " << c.lineEnd.size();
  }
}

std::vector<std::string> Repeat(std::string_view line, size_t count) {
  return std::vector<std::string>(count, std::string(line));
}

std::vector<std::string> Numbered(std::string_view prefix, size_t count) {
  std::vector<std::string> lines;
  for (size_t k = 1; k <= count; k++)
    lines.push_back(std::string(prefix) + std::to_string(k) + "\n");
  return lines;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct PopularCase {
  size_t bLines;  // lines of the second list
  size_t top;     // copies of "p" that open both lists; the second holds one more further down
  bool popular;   // whether "p" is dropped from the index
};

// The lists are p.. u1..um p X v1..v5 and p.. u1..um c p Y v1..v5. Between the blocks p..u1..um
// and v1..v5 the first list has "p X", the second "c p Y". Indexed, the lone "p" matches; popular,
// nothing in that stretch can start a match and it is replaced whole. The opening copies join the
// first block by extension either way.
TEST(UnifiedDiffTest, PopularLineThreshold) {
  const PopularCase cases[] = {
      {199, 3, false},  // fewer than 200 lines: nothing is popular
      {200, 3, true},   // 4 copies > 200 / 100 + 1
      {201, 3, true},   // 4 copies > 201 / 100 + 1
      {200, 2, false},  // 3 copies, not more than 3
      {300, 3, false},  // 4 copies, not more than 300 / 100 + 1
      {300, 4, true},   // 5 copies
  };
  for (const PopularCase& c : cases) {
    const size_t m = c.bLines - c.top - 8;
    const auto a = Concat({Repeat("p\n", c.top), Numbered("u", m), Lines("p X"), Numbered("v", 5)});
    const auto b =
        Concat({Repeat("p\n", c.top), Numbered("u", m), Lines("c p Y"), Numbered("v", 5)});
    ASSERT_EQ(b.size(), c.bLines);
    const std::string start = std::to_string(m + c.top);
    const std::string body = c.popular ? "-p\n-X\n+c\n+p\n+Y\n" : "+c\n p\n-X\n+Y\n";
    EXPECT_EQ(Diff(a, b), std::string(kHeader) + "@@ -" + start + ",4 +" + start + ",5 @@\n u" +
                              std::to_string(m) + "\n" + body + " v1\n")
        << c.bLines << " lines, " << c.top + 1 << " copies";
  }
}

TEST(UnifiedDiffTest, PopularLinesJoinMatchesByExtension) {
  // Every "x" is popular, so the scan finds nothing; the empty match grows over all of them.
  EXPECT_EQ(Diff(Repeat("x\n", 300), Repeat("x\n", 300)), "");
  EXPECT_EQ(Diff(Repeat("x\n", 300), Concat({Repeat("x\n", 300), Lines("y")})),
            std::string(kHeader) + "@@ -300 +300,2 @@\n x\n+y\n");
  // Found by the scan, "y" grows backwards over all the popular lines before it.
  EXPECT_EQ(Diff(Concat({Repeat("x\n", 300), Lines("y")}),
                 Concat({Lines("z"), Repeat("x\n", 300), Lines("y")})),
            std::string(kHeader) + "@@ -1 +1,2 @@\n+z\n x\n");
}

TEST(SequenceMatcherTest, BlocksRunsAndHunks) {
  const auto a = Lines("a b c d"), b = Lines("b c a d");
  const std::vector<MatchingBlock> blocks = textdiff::MatchingBlocks(a, b);
  EXPECT_EQ(blocks, (std::vector<MatchingBlock>{{1, 0, 2}, {3, 3, 1}, {4, 4, 0}}));

  const std::vector<EditRun> runs = textdiff::EditRuns(blocks);
  const std::vector<EditRun> wantRuns = {{Tag::Delete, 0, 1, 0, 0},
                                         {Tag::Equal, 1, 3, 0, 2},
                                         {Tag::Insert, 3, 3, 2, 3},
                                         {Tag::Equal, 3, 4, 3, 4}};
  EXPECT_EQ(runs, wantRuns);

  EXPECT_EQ(textdiff::GroupHunks(runs, 1), std::vector<Hunk>{wantRuns});
  // Context 0 splits at the two equal lines and leaves empty equal runs at the cuts.
  const std::vector<Hunk> wantHunks = {
      {{Tag::Delete, 0, 1, 0, 0}, {Tag::Equal, 1, 1, 0, 0}},
      {{Tag::Equal, 3, 3, 2, 2}, {Tag::Insert, 3, 3, 2, 3}, {Tag::Equal, 3, 3, 3, 3}}};
  EXPECT_EQ(textdiff::GroupHunks(runs, 0), wantHunks);
}

TEST(SequenceMatcherTest, EmptyLists) {
  const std::vector<MatchingBlock> blocks = textdiff::MatchingBlocks({}, {});
  EXPECT_EQ(blocks, (std::vector<MatchingBlock>{{0, 0, 0}}));
  EXPECT_TRUE(textdiff::EditRuns(blocks).empty());
  EXPECT_TRUE(textdiff::GroupHunks({}, 1).empty());
}

TEST(SplitLinesTest, KeepsLineBreaksAndEndsWithTheRest) {
  const struct {
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"a\nb\n", {"a\n", "b\n", "\n"}},
      {"abc", {"abc\n"}},
      {"", {"\n"}},
      {"\n", {"\n", "\n"}},
      {"a\n\nb", {"a\n", "\n", "b\n"}},
      {"a\r\nb", {"a\r\n", "b\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(textdiff::SplitLines(c.text), c.want) << c.text;
}

TEST(UnifiedDiffTest, TwoTexts) {
  // The final line "\n" that SplitLines adds shows as a context line of a blank alone.
  EXPECT_EQ(Diff(textdiff::SplitLines("a\nb\n"), textdiff::SplitLines("a\nc\n")),
            std::string(kHeader) + "@@ -1,3 +1,3 @@\n a\n-b\n+c\n \n");
}

TEST(UnifiedDiffTest, TextsDiffAsTheirSplitLines) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb\n", "a\nc\n"},
      {"a\nb", "a\nb\n"},
      {"", "x"},
      {"\n", ""},
      {"x\ny\nz", "x\nz"},
      {"same\n", "same\n"},
      {"", ""},
      {"l1\nl2\nl3\nl4\nl5\n", "l1\nl2\nX\nl4\nl5"},
  };
  for (const auto& [x, y] : cases) {
    EXPECT_EQ(textdiff::UnifiedDiffOfTexts(x, y, "x", "d1", "y", "", "\r\n", 1),
              textdiff::UnifiedDiff(textdiff::SplitLines(x), textdiff::SplitLines(y), "x", "d1",
                                    "y", "", "\r\n", 1))
        << x << "|" << y;
  }
}

// A producer of `text` in pieces of `size` bytes (the last one shorter), counting its calls.
textdiff::TextProducer Pieces(std::string text, size_t size, int* calls = nullptr) {
  return [text = std::move(text), size, calls](const textdiff::TextSink& sink) {
    if (calls) ++*calls;
    for (size_t at = 0; at < text.size(); at += size) sink(std::string_view(text).substr(at, size));
  };
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Matched while the first text streams by, and written from the lines kept afterwards, the diff
// is the one of the whole texts, wherever the pieces cut the lines.
TEST(UnifiedDiffOfProducersTest, IsTheDiffOfTheWholeTexts) {
  const std::string numbered = Joined(Numbered("l", 30));
  std::string changed = numbered;
  changed.replace(changed.find("l15\n"), 4, "X\nY\n");
  // Popular lines: "p" occurs more than 300 / 100 + 1 times in the second text.
  const std::string popular = Joined(Concat({Repeat("p\n", 290), Lines("q p r")}));
  const std::string popularChanged = Joined(Concat({Lines("s"), Repeat("p\n", 290), Lines("q r")}));
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n"},        // no change
      {"a\nb\nc\n", "X\nb\nc\n"},        // at the start
      {"a\nb\nc\nd\n", "a\nb\nX\nd\n"},  // in the middle
      {"a\nb\nc\n", "a\nb\nX\n"},        // at the end
      {"a\nb\nc", "a\nb\nc\n"},          // the last line without a break
      {"a\nb", "a\nc"},
      {"", ""},
      {"", "x\ny\n"},
      {"x\ny\n", ""},
      {"\n\n\n", "\n\nz\n\n"},
      {numbered, changed},
      {"x\nx\nx\nx\n", "x\nx\ny\nx\nx\n"},  // repeated lines
      {popular, popularChanged},
      {popularChanged, popular},
  };
  for (const auto& [x, y] : cases) {
    const std::string want = textdiff::UnifiedDiffOfTexts(x, y, "x", "", "y", "", "", 1);
    for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}}) {
      EXPECT_EQ(textdiff::UnifiedDiffOfProducers(Pieces(x, size), Pieces(y, size), "x", "", "y", "",
                                                 "", 1, 0),
                want)
          << x << "|" << y << " in pieces of " << size;
    }
  }
}

TEST(UnifiedDiffOfProducersTest, ProducesSmallTextsOnceAndLargeOnesTwice) {
  const std::string x = "a\nb\nc\n", y = "a\nX\nc\n";
  int xCalls = 0, yCalls = 0;
  const std::string small = textdiff::UnifiedDiffOfProducers(
      Pieces(x, 2, &xCalls), Pieces(y, 2, &yCalls), "x", "", "y", "", "", 1);
  EXPECT_EQ(small, textdiff::UnifiedDiffOfTexts(x, y, "x", "", "y", "", "", 1));
  EXPECT_EQ(xCalls, 1);
  EXPECT_EQ(yCalls, 1);
  xCalls = yCalls = 0;
  EXPECT_EQ(textdiff::UnifiedDiffOfProducers(Pieces(x, 2, &xCalls), Pieces(y, 2, &yCalls), "x", "",
                                             "y", "", "", 1, y.size()),
            small);
  EXPECT_EQ(xCalls, 2);
  EXPECT_EQ(yCalls, 2);
}

// A producer that gives texts[k] on its call k, and the last one on every later call, cut in
// pieces of 1, 8, 15, ... bytes on calls 0, 1, 2, ...; it counts its calls.
textdiff::TextProducer Calls(std::vector<std::string> texts, int& calls) {
  return [texts = std::move(texts), &calls](const textdiff::TextSink& sink) {
    const size_t k = static_cast<size_t>(calls++);
    const std::string& text = texts[std::min(k, texts.size() - 1)];
    const size_t size = 7 * k + 1;
    for (size_t at = 0; at < text.size(); at += size) sink(std::string_view(text).substr(at, size));
  };
}

// A producer that breaks its promise (another text on its next call) gets no diff of lines it
// never matched: the texts are produced once more and diffed whole. One that only cuts its text
// elsewhere keeps to it.
TEST(UnifiedDiffOfProducersTest, AProducerThatChangesItsTextIsDiffedWholeOnceMore) {
  struct Case {
    const char* name;
    std::vector<std::string> a, b;
    int wantCalls;  // of each producer
  };
  const Case cases[] = {
      {"the same texts cut elsewhere",
       {"alpha\nbeta\ngamma\ndelta\n"},
       {"alpha\nbeta\nX\ndelta\n"},
       2},
      {"the first with another line count",
       {"a\nb\nc\n", "a\nb\nc\nd\n", "a\nB\nc\ne\n"},
       {"a\nX\nc\n"},
       3},
      {"the first with a printed line changed",
       {"a\nb\nc\n", "a\nB\nc\n", "a\nb\nc\n"},
       {"a\nX\nc\n"},
       3},
      {"the second with a printed line changed",
       {"a\nb\nc\n"},
       {"a\nX\nc\n", "a\nY\nc\n", "a\nZ\nc\n"},
       3},
      {"the first with a printed context line changed",
       {"a\nb\nc\nd\n", "a\nb\nc\nD\n", "a\nb\nc\nd\n"},
       {"a\nb\nX\nd\n"},
       3},
  };
  for (const Case& c : cases) {
    int aCalls = 0, bCalls = 0;
    const std::string got = textdiff::UnifiedDiffOfProducers(Calls(c.a, aCalls), Calls(c.b, bCalls),
                                                             "x", "", "y", "", "", 1, 0);
    // The texts of the last calls.
    const size_t last = static_cast<size_t>(c.wantCalls - 1);
    const std::string& a = c.a[std::min(last, c.a.size() - 1)];
    const std::string& b = c.b[std::min(last, c.b.size() - 1)];
    EXPECT_EQ(got, textdiff::UnifiedDiffOfTexts(a, b, "x", "", "y", "", "", 1)) << c.name;
    EXPECT_EQ(aCalls, c.wantCalls) << c.name;
    EXPECT_EQ(bCalls, c.wantCalls) << c.name;
  }
}

std::string Element(long value) { return "  (int) " + std::to_string(value) + ",\n"; }

TEST(UnifiedDiffTest, MillionLines) {
  constexpr size_t kLines = 1000000;
  std::vector<std::string> a, b;
  a.reserve(kLines);
  for (size_t k = 0; k < kLines; k++) a.push_back(Element(static_cast<long>(k)));
  b = a;
  const size_t changed[] = {999, 499999, 999999};  // the last has no context line after it
  for (size_t k : changed) b[k] = Element(-1);

  std::string want(kHeader);
  for (size_t k : changed) {
    const size_t last = std::min(k + 2, kLines);
    want += "@@ -" + std::to_string(k) + "," + std::to_string(last - k + 1) + " +" +
            std::to_string(k) + "," + std::to_string(last - k + 1) + " @@\n";
    want += " " + a[k - 1] + "-" + a[k] + "+" + b[k];
    if (k + 1 < kLines) want += " " + a[k + 1];
  }
  EXPECT_EQ(Diff(a, b), want);
}

}  // namespace
