/*
 * Lets a handler written for cpp-httplib answer this library's requests. The function it returns
 * copies each request into an httplib one, turns away an overlong request line and then an
 * unmatched path, runs the handler and copies the buffered response to the writer. No httplib
 * server takes part, so a content provider is drained here.
 */
#include "http/adapters/httplib.h"

#include <memory>
#include <regex>
#include <stdexcept>
#include <utility>

#include "http/request.h"

namespace http {

namespace {

httplib::Request requestFor(const Request& r, const HeaderMap& extra) {
  httplib::Request req;
  req.method = r.Method();
  req.target = r.RequestURI();
  req.path = r.Url().Path;
  req.version = "HTTP/1.1";
  for (const auto& [key, values] : r.Form()) {
    for (const std::string& value : values) req.params.emplace(key, value);
  }
  for (const HeaderMap* header : {&r.Header(), &extra}) {
    for (const auto& [name, values] : header->Fields()) {
      for (const std::string& value : values) req.headers.emplace(name, value);
    }
  }
  return req;
}

// Whether the server would refuse the request line ("<method> <target> <version>\r\n") as longer
// than it reads, before looking at the path.
bool uriTooLong(const httplib::Request& req) {
  // For "GET /a HTTP/1.1" this is 3 + 1 + 2 + 1 + 8 + 2 = 17, the last 2 for the line break.
  const size_t line = req.method.size() + 1 + req.target.size() + 1 + req.version.size() + 2;
  return line > CPPHTTPLIB_REQUEST_URI_MAX_LENGTH;
}

// Runs the response's content provider to the end of its content, into the body.
void provideContent(httplib::Response& res) {
  size_t offset = 0;
  bool done = false;
  httplib::DataSink sink;
  sink.write = [&](const char* data, size_t length) {
    res.body.append(data, length);
    offset += length;
    return true;
  };
  sink.is_writable = [] { return true; };
  sink.done = [&] { done = true; };
  const bool withLength = res.content_length_ > 0;
  // With a known length, reaching it ends the loop; with length 0, only the provider's call of
  // done does.
  while (withLength ? offset < res.content_length_ : !done) {
    const size_t length = withLength ? res.content_length_ - offset : 0;
    if (!res.content_provider_(offset, length, sink)) {
      throw std::runtime_error("httplib content provider stopped at byte " +
                               std::to_string(offset) +
                               (withLength ? " of " + std::to_string(res.content_length_) : ""));
    }
  }
  res.content_provider_success_ = true;
}

}  // namespace

HandlerFunc FromHttplib(httplib::Server::Handler handler, HttplibOptions options) {
  // Compiled once and shared by copies of the returned function; a malformed pattern throws here,
  // before any request.
  auto route = std::make_shared<const std::regex>(options.pattern.empty() ? ".*" : options.pattern);
  return [handler = std::move(handler), route, extra = std::move(options.header)](
             ResponseWriter& w, const Request& r) {
    httplib::Request req = requestFor(r, extra);
    if (uriTooLong(req)) {
      w.WriteHeader(414);
      return;
    }
    // The whole path must match, and the captures point into req.path, which must stay unchanged
    // while the handler uses them.
    if (!std::regex_match(req.path, req.matches, *route)) {
      w.WriteHeader(404);
      return;
    }
    httplib::Response res;
    handler(req, res);
    if (res.content_provider_) provideContent(res);
    for (const auto& [name, value] : res.headers) w.Header().Add(name, value);
    // A status still at -1 was not set by the handler and becomes 200.
    w.WriteHeader(res.status == -1 ? 200 : res.status);
    if (!res.body.empty()) w.Write(res.body);
  };
}

}  // namespace http
