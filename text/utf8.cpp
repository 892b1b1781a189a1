/*
 * Decodes, encodes and classifies characters one at a time, keeping no state. leadInfo looks at
 * the first byte alone and gives the sequence's length and the range of its second byte, and
 * DecodeRune checks the remaining bytes against that; ValidUTF8 and RuneCount are loops over
 * DecodeRune. ValidRune guards EncodeRune and the two class tests, which ask utf8proc for the
 * general category.
 */
#include "text/utf8.h"

#include <utf8proc.h>

#include <cstdint>

namespace text {
namespace {

constexpr char32_t surrogateMin = 0xD800;
constexpr char32_t surrogateMax = 0xDFFF;

// Allowed range of the second byte of a sequence: narrower than 80..BF after the lead bytes whose
// sequences could otherwise be overlong, encode a surrogate or go beyond MaxRune.
struct LeadInfo {
  int size;  // 0 for a byte that cannot start a sequence
  unsigned char lo, hi;
};

// The single-value tests for 0xE0 and 0xED must come before the wider one below 0xF0. For example,
// 0xED allows a second byte up to 0x9F, which ends at U+D7FF, just before the surrogates.
LeadInfo leadInfo(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b < 0xC2) return {0, 0, 0};  // continuation byte, or lead of an overlong 2-byte form
  if (b < 0xE0) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

DecodedRune DecodeRune(std::string_view s) {
  if (s.empty()) return {RuneError, 0};
  auto b0 = static_cast<unsigned char>(s[0]);
  LeadInfo lead = leadInfo(b0);
  if (lead.size == 1) return {b0, 1};
  if (lead.size == 0 || s.size() < static_cast<size_t>(lead.size)) return {RuneError, 1};
  auto b1 = static_cast<unsigned char>(s[1]);
  if (b1 < lead.lo || b1 > lead.hi) return {RuneError, 1};
  // The shifted mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for sizes 2, 3 and 4.
  // E2 82 AC gives 0x82 here, and the loop makes it 0x20AC.
  char32_t r = (b0 & (0x7F >> lead.size)) << 6 | (b1 & 0x3F);
  for (int i = 2; i < lead.size; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    // Later bytes need no range of their own: the second byte has already ruled out overlong
    // forms, surrogates and values above MaxRune.
    if ((b & 0xC0) != 0x80) return {RuneError, 1};
    r = r << 6 | (b & 0x3F);
  }
  return {r, lead.size};
}

bool ValidRune(char32_t r) { return r <= MaxRune && (r < surrogateMin || r > surrogateMax); }

void EncodeRune(std::string& out, char32_t r) {
  if (!ValidRune(r)) r = RuneError;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | r >> 6));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | r >> 12));
    out.push_back(static_cast<char>(0x80 | (r >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | r >> 18));
    out.push_back(static_cast<char>(0x80 | (r >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

bool ValidUTF8(std::string_view s) {
  while (!s.empty()) {
    auto [r, size] = DecodeRune(s);
    if (r == RuneError && size == 1) return false;
    s.remove_prefix(size);
  }
  return true;
}

int RuneCount(std::string_view s) {
  int n = 0;
  // Ends because DecodeRune consumes at least one byte of non-empty input.
  for (; !s.empty(); ++n) s.remove_prefix(DecodeRune(s).size);
  return n;
}

bool IsPrint(char32_t r) {
  // U+0020 is in the space separator category, which the switch below rejects.
  if (r == U' ') return true;
  if (!ValidRune(r)) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(r))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

bool IsLower(char32_t r) {
  return ValidRune(r) &&
         utf8proc_category(static_cast<utf8proc_int32_t>(r)) == UTF8PROC_CATEGORY_LL;
}

}  // namespace text
