// The HTTP handler assertions: each builds one request in memory, lets the handler answer it into
// a response recorder (http/recorder.h), on the caller's thread and without any network, and
// judges the recorded status or body.
//
// The request has the method `method` ("" stands for GET) and the target `url` + "?" + the form
// encoding of `values` (http::Encode); the "?" is always there, so "/" with no values is "/?".
//
//   assert::HTTPSuccess(t, handler, "GET", "/", {});                       // 200 to 206
//   assert::HTTPBodyContains(t, handler, "GET", "/", {{"name", {"World"}}}, "Hello");
//
// HTTPSuccess (200 to 206), HTTPRedirect (300 to 307) and HTTPError (400 and above) report one
// failure when they return false, naming the method, the target and the status received, or why
// the request could not be built (a method that is not a token, a target that does not parse).
// The body assertions report with the body found; a request that cannot be built gives the empty
// body. A handler that throws is reported as a failure naming the exception (the panic value), and
// the assertion returns false; nothing escapes. None of them takes a caller's message.
#pragma once

#include <string>
#include <string_view>

#include "assert/testing_t.h"
#include "dyn/value.h"
#include "http/request.h"
#include "http/response.h"
#include "http/values.h"

namespace assert {

bool HTTPSuccess(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                 std::string_view url, const http::Values& values);
bool HTTPRedirect(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                  std::string_view url, const http::Values& values);
bool HTTPError(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
               std::string_view url, const http::Values& values);

// The body the handler writes; "" when the request cannot be built. Not an assertion: an
// exception from the handler passes through.
std::string HTTPBody(const http::HandlerFunc& handler, std::string_view method,
                     std::string_view url, const http::Values& values);

// Whether the body contains the default text form of `str` (a byte-wise, case-sensitive search).
bool HTTPBodyContains(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                      std::string_view url, const http::Values& values, const dyn::Value& str);
bool HTTPBodyNotContains(TestingT& t, const http::HandlerFunc& handler, std::string_view method,
                         std::string_view url, const http::Values& values, const dyn::Value& str);

}  // namespace assert
