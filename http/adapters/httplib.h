// cpp-httplib's request handlers as our handlers: the HTTP assertions (assert/http_assertions.h)
// and the response recorder run a real server's handler in memory, without a socket.
//
//   httplib::Server server;
//   auto greet = [](const httplib::Request& req, httplib::Response& res) {
//     res.set_content("Hello, " + req.get_param_value("name") + "!", "text/plain");
//   };
//   server.Get("/greet", greet);
//   ...
//   http::HandlerFunc handler = http::FromHttplib(greet);
//   assert::HTTPBodyContains(t, handler, "GET", "/greet", {{"name", {"World"}}}, "Hello, World!");
//
// What the handler sees, as cpp-httplib's server would give it for that request: the method,
// the target as requested (`target`), the decoded path (`path`), the decoded query values
// (`params`, every value of every key), the request's header fields and those of the options
// (`headers`), "HTTP/1.1" as the version, and in `matches` the match of the path against the
// route's pattern. No body; no remote or local address.
//
// A request line ("GET <target> HTTP/1.1\r\n") longer than CPPHTTPLIB_REQUEST_URI_MAX_LENGTH
// bytes is answered 414 URI Too Long without calling the handler, as the server answers it before
// routing. That also bounds the route's std::regex match, which recurses per character of the
// path, to paths of a few kilobytes, the depth the server's own routing reaches; longer targets
// never get to it. Matching with another engine instead (RE2) would change the routes: ECMAScript
// patterns may hold backreferences and lookaheads, and only std::regex fills `matches`.
//
// What is read back, as the server would send it: the status the handler set (200 when it set
// none), the response's header fields (also those set_content and set_redirect set), and the
// body: the content set, or what the content provider writes (with a length, without one, or
// chunked), run to its end here. Neither ranges nor compression are applied. A provider that
// gives up (returns false) before its content ends would cut the connection: that is thrown as
// a std::runtime_error, which the HTTP assertions report as a failure of the handler, like any
// other exception the handler throws (cpp-httplib's server would answer 500 instead).
//
// Link `assert::http_httplib`; it brings cpp-httplib's library and the compile definitions it was
// built with (the layout of httplib::Request depends on them).
#pragma once

#include <httplib.h>

#include <string>

#include "http/header.h"
#include "http/response.h"

namespace http {

struct HttplibOptions {
  // The route's pattern, as given to Server::Get and the others (an ECMAScript regular expression
  // the whole path must match); "" matches every path. A request whose path does not match is
  // answered 404 Not Found without calling the handler, as the server answers it.
  std::string pattern{};
  // Header fields every request carries besides its own (for example "Authorization").
  HeaderMap header{};
};

// A handler that answers each request by calling `handler` (see above). A pattern that is not a
// valid regular expression throws std::regex_error here, as Server::Get does.
HandlerFunc FromHttplib(httplib::Server::Handler handler, HttplibOptions options = {});

}  // namespace http
