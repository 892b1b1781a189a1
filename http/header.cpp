/*
 * Keeps header fields in a map keyed by canonical name; adding, setting, reading and deleting all
 * convert the name first, so any case of a token name reaches the same entry.
 */
#include "http/header.h"

#include "http/internal/token.h"

namespace http {

std::string CanonicalHeaderKey(std::string_view name) {
  std::string key(name);
  for (char c : key)
    if (!detail::IsTokenChar(c)) return key;
  bool upper = true;
  for (char& c : key) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only the letter after a hyphen is raised next: "x-REQUEST-id" becomes "X-Request-Id".
    upper = c == '-';
  }
  return key;
}

void HeaderMap::Add(std::string_view name, std::string_view value) {
  fields_[CanonicalHeaderKey(name)].emplace_back(value);
}

void HeaderMap::Set(std::string_view name, std::string_view value) {
  fields_[CanonicalHeaderKey(name)] = {std::string(value)};
}

std::string HeaderMap::Get(std::string_view name) const {
  const std::vector<std::string>& values = Values(name);
  return values.empty() ? std::string() : values.front();
}

const std::vector<std::string>& HeaderMap::Values(std::string_view name) const {
  // Static, so the reference returned for a missing name stays valid after the call.
  static const std::vector<std::string> none;
  auto it = fields_.find(CanonicalHeaderKey(name));
  return it == fields_.end() ? none : it->second;
}

void HeaderMap::Del(std::string_view name) { fields_.erase(CanonicalHeaderKey(name)); }

}  // namespace http
