// Our assertions inside GoogleTest tests: `example_gtest_word_count`. Each failure is one of
// GoogleTest's non-fatal failures, at the assertion's line, carrying the whole report.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "assert/adapters/gtest.h"
#include "assert/assert.h"

namespace {

// How often each word occurs in `text`.
std::map<std::string, int> CountWords(std::string_view text) {
  std::map<std::string, int> counts;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) counts[word]++;
  return counts;
}

TEST(CountWords, CountsEveryWord) {
  assert::gtest::T t;
  std::map<std::string, int> want{{"be", 2}, {"not", 1}, {"or", 1}, {"to", 2}};
  assert::Equal(t, want, CountWords("to be or not to be"));
  assert::Contains(t, CountWords("to be or not to be"), "be", "a key of the counts");
}

TEST(CountWords, NoTextNoWords) {
  assert::gtest::T t;
  assert::Empty(t, CountWords(""));
  assert::Len(t, CountWords(" \t\n "), 0);
}

}  // namespace
