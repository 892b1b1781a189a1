// Request: what a handler reads of one HTTP request made in memory (no connection, no body).
//
//   auto [r, err] = http::NewRequest("GET", "/?name=World");
//   r.Method() == "GET", r.RequestURI() == "/?name=World", r.FormValue("name") == "World"
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dyn/error.h"
#include "http/header.h"
#include "http/url.h"
#include "http/values.h"

namespace http {

class Request {
 public:
  // An empty GET request for "/"; NewRequest makes real ones.
  Request();

  const std::string& Method() const { return method_; }
  // The target as requested, e.g. "/?name=World".
  const std::string& RequestURI() const { return requestURI_; }
  const http::URL& Url() const { return url_; }
  HeaderMap& Header() { return header_; }
  const HeaderMap& Header() const { return header_; }
  // The query values of the target.
  const Values& Form() const { return form_; }
  // The first query value of `key`, or "".
  std::string FormValue(std::string_view key) const;

 private:
  friend std::pair<Request, dyn::Error> NewRequest(std::string_view method, std::string_view url);
  std::string method_;
  std::string requestURI_;
  http::URL url_;
  HeaderMap header_;
  Values form_;
};

// A request for `url` with the method `method` ("" stands for "GET"). The method must be a token
// (letters, digits and !#$%&'*+-.^_`|~): otherwise the error is invalid method "BAD METHOD"; a
// url that does not parse (ParseURL) gives the parser's error.
std::pair<Request, dyn::Error> NewRequest(std::string_view method, std::string_view url);

// Whether `method` is a valid method token.
bool ValidMethod(std::string_view method);

}  // namespace http
