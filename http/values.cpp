/*
 * Converts between query text and lists of values per key, and holds the percent-decoder that the
 * URL parser also uses. Parsing splits at "&" and "=" before it decodes each piece, so an escaped
 * separator stays part of the data. A faulty pair does not stop the parse; the pairs after it are
 * still read.
 */
#include "http/values.h"

#include "http/internal/escape.h"
#include "http/internal/token.h"

namespace http {

namespace detail {

dyn::Error CheckEscapes(std::string_view s) {
  for (size_t i = s.find('%'); i != std::string_view::npos; i = s.find('%', i + 1)) {
    // Both digits must lie inside the text: in "a%4" the index is 1, and 1 + 2 equals the size 3,
    // so "%4" is reported.
    if (i + 2 >= s.size() || HexValue(s[i + 1]) < 0 || HexValue(s[i + 2]) < 0)
      return dyn::NewError("invalid URL escape \"" + std::string(s.substr(i, 3)) + "\"");
  }
  return dyn::Error();
}

std::pair<std::string, dyn::Error> Unescape(std::string_view s, bool plusIsBlank) {
  // Checking everything first lets the loop below read two characters after each "%" without a
  // bounds test.
  if (dyn::Error err = CheckEscapes(s)) return {std::string(), err};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '%') {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(plusIsBlank && s[i] == '+' ? ' ' : s[i]);
    }
  }
  return {std::move(out), dyn::Error()};
}

}  // namespace detail

namespace {

bool unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

std::string QueryEscape(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (unreserved(c)) {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // Unsigned, so that bytes from 0x80 up give table indexes from 0 to 15: 0xC3 splits into 12
      // and 3 and is written "%C3".
      auto b = static_cast<unsigned char>(c);
      out += {'%', kHex[b >> 4], kHex[b & 15]};
    }
  }
  return out;
}

std::string Encode(const Values& values) {
  std::string out;
  for (const auto& [key, list] : values) {
    std::string escapedKey = QueryEscape(key);
    for (const std::string& value : list) {
      // Even an empty key with an empty value writes "=", so text already present means a pair
      // came before.
      if (!out.empty()) out.push_back('&');
      out += escapedKey;
      out.push_back('=');
      out += QueryEscape(value);
    }
  }
  return out;
}

std::pair<std::string, dyn::Error> QueryUnescape(std::string_view s) {
  return detail::Unescape(s, true);
}

std::pair<Values, dyn::Error> ParseQuery(std::string_view query) {
  Values values;
  dyn::Error first;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    if (pair.find(';') != std::string_view::npos) {
      if (!first) first = dyn::NewError("invalid semicolon separator in query");
      continue;
    }
    // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
    size_t eq = pair.find('=');
    auto [key, keyErr] = QueryUnescape(pair.substr(0, eq));
    auto [value, valueErr] =
        QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (keyErr || valueErr) {
      if (!first) first = keyErr ? keyErr : valueErr;
      continue;
    }
    values[key].push_back(std::move(value));
  }
  return {std::move(values), first};
}

}  // namespace http
