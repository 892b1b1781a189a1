// HeaderMap: the header fields of a request or response, each name with its list of values.
//
// Names are case-insensitive: every operation takes a name in any case and stores it in its
// canonical form, each word capitalised ("content-type" becomes "Content-Type"). A name that holds
// anything but letters, digits and the token characters is stored as it is given.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace http {

class HeaderMap {
 public:
  // Appends `value` to the values of `name`.
  void Add(std::string_view name, std::string_view value);
  // Makes `value` the only value of `name`.
  void Set(std::string_view name, std::string_view value);
  // The first value of `name`; "" when it has none.
  std::string Get(std::string_view name) const;
  // All values of `name`, in the order they were added.
  const std::vector<std::string>& Values(std::string_view name) const;
  void Del(std::string_view name);

  // The fields by canonical name, in byte order of the names.
  const std::map<std::string, std::vector<std::string>>& Fields() const { return fields_; }

 private:
  std::map<std::string, std::vector<std::string>> fields_;
};

// The canonical form of a header name: "accept-encoding" gives "Accept-Encoding".
std::string CanonicalHeaderKey(std::string_view name);

}  // namespace http
