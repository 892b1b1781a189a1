// Lines of texts that arrive in pieces (a TextProducer's), cut as SplitLines cuts a whole text,
// and the few of them a diff prints, kept out of texts that are never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textdiff/unified_diff.h"

namespace textdiff::detail {

// Cuts consecutive pieces of a text into lines wherever the pieces are cut: a line may span
// several pieces.
class LineSplitter {
 public:
  // Calls line(view) for every line that ends in `piece`, in order. A view lies in the piece or,
  // for a line begun in an earlier piece, in the splitter; it is valid until the next call.
  template <class F>
  void Feed(std::string_view piece, F&& line) {
    size_t start = 0;
    if (!rest_.empty()) {
      const size_t end = piece.find('\n');
      if (end == std::string_view::npos) {
        rest_.append(piece);
        return;
      }
      joined_.assign(rest_).append(piece.substr(0, end + 1));
      rest_.clear();
      line(std::string_view(joined_));
      start = end + 1;
    }
    for (size_t end; (end = piece.find('\n', start)) != std::string_view::npos; start = end + 1)
      line(piece.substr(start, end + 1 - start));
    rest_.assign(piece.substr(start));
  }

  // Reads past the lines that end in `piece`, as Feed would without visiting them.
  void Pass(std::string_view piece) {
    const size_t last = piece.rfind('\n');
    if (last == std::string_view::npos) {
      rest_.append(piece);
    } else {
      rest_.assign(piece.substr(last + 1));
    }
  }

  // After the last piece: the rest after the last break, with a break of its own, as the last
  // line (even when empty). The view is valid while the splitter lives.
  template <class F>
  void Finish(F&& line) {
    rest_.push_back('\n');
    line(std::string_view(rest_));
  }

 private:
  std::string rest_;    // the beginning of a line that goes on in the next piece
  std::string joined_;  // the last line completed across pieces
};

// A 64-bit digest of a text that arrives in pieces, the same wherever the pieces are cut: tells
// a producer's text from another one it gives on a later call, in one pass and constant space.
class TextDigest {
 public:
  void Add(std::string_view piece);
  uint64_t Value() const;

 private:
  uint64_t state_ = 0x9e3779b97f4a7c15ULL;
  uint64_t size_ = 0;
  char pending_[8] = {};  // the bytes of a word that goes on in the next piece
  size_t pendingSize_ = 0;
};

// Lines [first, stop) of a list.
struct LineRange {
  size_t first;
  size_t stop;
};

// The lines of a produced text that lie in some ranges, kept; the rest are read past. Indexed
// by their positions in the whole list, like a TextLines, but only those lines may be read.
class KeptLines {
 public:
  // `ranges` ascend and do not overlap. Produces the text once.
  KeptLines(const TextProducer& produce, const std::vector<LineRange>& ranges);

  // The number of lines the text had.
  size_t Count() const { return count_; }
  // A line in one of the ranges.
  std::string_view operator[](size_t k) const;

 private:
  struct Kept {
    size_t first;  // the range's first line
    size_t at;     // its first line's index in starts_
  };
  std::vector<Kept> kept_;
  std::vector<size_t> starts_;  // of the kept lines in text_, and the end of the last one
  std::string text_;
  size_t count_ = 0;
};

}  // namespace textdiff::detail
