/*
 * Builds in-memory requests by checking the method, then the URL, and filling in the fields only
 * once both have passed, so an error comes with the default request.
 */
#include "http/request.h"

#include <algorithm>

#include "dyn/format.h"
#include "http/internal/token.h"

namespace http {

Request::Request() : method_("GET"), requestURI_("/") { url_.Path = url_.RawPath = "/"; }

std::string Request::FormValue(std::string_view key) const {
  auto it = form_.find(std::string(key));
  return it == form_.end() || it->second.empty() ? std::string() : it->second.front();
}

bool ValidMethod(std::string_view method) {
  return !method.empty() && std::all_of(method.begin(), method.end(), detail::IsTokenChar);
}

std::pair<Request, dyn::Error> NewRequest(std::string_view method, std::string_view url) {
  if (method.empty()) method = "GET";
  if (!ValidMethod(method))
    return {Request(), dyn::NewError(dyn::Sprintf("invalid method %q", method))};
  auto [parsed, err] = ParseURL(url);
  if (err) return {Request(), err};
  Request r;
  r.method_ = std::string(method);
  r.requestURI_ = std::string(url);
  // Must come before the move on the next line, which empties the parsed URL. Query pairs that do
  // not parse are dropped here without an error.
  r.form_ = parsed.Query();
  r.url_ = std::move(parsed);
  if (!r.url_.Host.empty()) r.header_.Set("Host", r.url_.Host);
  return {std::move(r), dyn::Error()};
}

}  // namespace http
