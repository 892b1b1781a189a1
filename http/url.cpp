/*
 * Splits a URL by cutting pieces off a shrinking view of the text: fragment, scheme, query,
 * authority, and what is left is the path. Control characters and bad escapes are looked for in
 * the whole text before any cutting, so the later decoding steps cannot fail. A fault travels as
 * plain text until it is wrapped in an error that quotes the input. The host accessors split the
 * port off with the same helper as the parser.
 */
#include "http/url.h"

#include <algorithm>

#include "dyn/format.h"
#include "http/internal/escape.h"

namespace http {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The scheme before the first ":" when the text starts with one; the index of that ":" in
// `colon` (npos without a scheme).
std::string_view schemeOf(std::string_view text, size_t& colon) {
  colon = std::string_view::npos;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (isLetter(c)) continue;
    // These characters count only after a first letter, so "1a:b" has no scheme.
    if (i > 0 && (isDigit(c) || c == '+' || c == '-' || c == '.')) continue;
    if (c == ':') colon = i;
    break;
  }
  return colon == std::string_view::npos ? std::string_view() : text.substr(0, colon);
}

// The port part of a host, with its ":"; "" when there is none.
std::string_view portOf(std::string_view host) {
  // Colons inside brackets belong to the address: "[::1]:80" gives ":80". An unclosed bracket
  // returns the whole host, which the parser then refuses because a port must begin with ":".
  if (host.starts_with("[")) {
    size_t close = host.find(']');
    return close == std::string_view::npos ? host : host.substr(close + 1);
  }
  size_t colon = host.rfind(':');
  return colon == std::string_view::npos ? std::string_view() : host.substr(colon);
}

struct Parsed {
  URL url;
  std::string fault;  // empty when the text parsed
};

Parsed parse(std::string_view text) {
  Parsed p;
  URL& u = p.url;
  auto fail = [&](std::string fault) {
    p.fault = std::move(fault);
    return p;
  };
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return fail("invalid control character in URL");
  if (dyn::Error err = detail::CheckEscapes(text)) return fail(err.Message());

  std::string_view rest = text;
  // The fragment goes first, so a "?" after the "#" stays in the fragment and starts no query.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    u.Fragment = detail::Unescape(rest.substr(hash + 1), false).first;
    rest = rest.substr(0, hash);
  }
  if (rest == "*") {
    u.Path = u.RawPath = "*";
    return p;
  }
  size_t colon;
  u.Scheme = std::string(schemeOf(rest, colon));
  // The scheme is empty both for a leading ":" and for no scheme at all; only the index tells them
  // apart.
  if (colon == 0) return fail("missing protocol scheme");
  if (colon != std::string_view::npos) rest = rest.substr(colon + 1);
  std::transform(u.Scheme.begin(), u.Scheme.end(), u.Scheme.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });

  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    u.RawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (!u.Scheme.empty() && !rest.empty() && !rest.starts_with("/"))
    return fail("opaque URL cannot be a request target");
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The last "@" ends the user information, so "a@b@host" gives the user "a@b" and the host
    // "host".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      u.User = std::string(authority.substr(0, at));
      authority = authority.substr(at + 1);
    }
    std::string_view port = portOf(authority);
    // A lone ":" passes, since there are no digits to fail the test: "host:" is kept as the host
    // and its port reads as "".
    if (!port.empty() && (port[0] != ':' || !std::all_of(port.begin() + 1, port.end(), isDigit)))
      return fail("invalid port \"" + std::string(port) + "\" after host");
    u.Host = std::string(authority);
  } else if (u.Scheme.empty()) {
    // Only the part before the first "/" matters: "docs/a:b" is accepted, while "1a:b" is refused.
    std::string_view first = rest.substr(0, rest.find('/'));
    if (first.find(':') != std::string_view::npos)
      return fail("first path segment in URL cannot contain colon");
  }
  u.RawPath = std::string(rest);
  u.Path = detail::Unescape(rest, false).first;
  return p;
}

}  // namespace

std::string URL::Hostname() const {
  std::string_view host = Host;
  // For "[::1]:80" this drops ":80", and the next step strips the brackets to leave "::1".
  host.remove_suffix(portOf(host).size());
  if (host.starts_with("[") && host.ends_with("]")) host = host.substr(1, host.size() - 2);
  return std::string(host);
}

std::string URL::Port() const {
  std::string_view port = portOf(Host);
  return port.empty() ? std::string() : std::string(port.substr(1));
}

Values URL::Query() const { return ParseQuery(RawQuery).first; }

std::pair<URL, dyn::Error> ParseURL(std::string_view text) {
  Parsed p = parse(text);
  if (p.fault.empty()) return {std::move(p.url), dyn::Error()};
  return {URL(), dyn::NewError(dyn::Sprintf("parse %q: %s", text, p.fault))};
}

}  // namespace http
