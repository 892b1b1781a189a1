// URL: a parsed URL or request target, in the parts a request handler reads.
//
//   auto [u, err] = http::ParseURL("http://example.com:8080/a%20b?name=World#top");
//   u.Scheme == "http", u.Host == "example.com:8080", u.Path == "/a b",
//   u.RawQuery == "name=World", u.Fragment == "top"
//
// ParseURL takes an absolute URL, a reference relative to one ("/?name=World", "docs/x") or "*".
// It rejects what cannot stand in a request line: a control character (bytes below 0x20 and
// 0x7F), a "%" not followed by two hexadecimal digits anywhere in the text, a port that is not a
// decimal number, a leading ":" (no scheme before it), a colon in the first segment of a relative
// path, and an opaque URL ("mailto:x", which names no path). Errors read
//   parse "/a%zz": invalid URL escape "%zz"
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dyn/error.h"
#include "http/values.h"

namespace http {

struct URL {
  std::string Scheme;    // "" for a relative reference
  std::string User;      // the user information before "@", as given
  std::string Host;      // host or host:port
  std::string Path;      // decoded
  std::string RawPath;   // the path as given, escapes and all
  std::string RawQuery;  // without the "?"
  std::string Fragment;  // decoded, without the "#"

  // Host without the port; Port the port without ":" ("" when there is none).
  std::string Hostname() const;
  std::string Port() const;
  // The query values; pairs that do not parse are left out.
  Values Query() const;
};

std::pair<URL, dyn::Error> ParseURL(std::string_view text);

}  // namespace http
