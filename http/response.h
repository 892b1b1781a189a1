// What a handler writes its response to, and the type of a handler.
#pragma once

#include <cstddef>
#include <string_view>

#include "dyn/internal/std_function.h"
#include "http/header.h"
#include "http/request.h"

namespace http {

class ResponseWriter {
 public:
  // The header fields to send; changes after the status is written have no effect on it.
  virtual HeaderMap& Header() = 0;
  // Appends `bytes` to the body and returns how many were taken; writing before any status
  // writes the status 200 first.
  virtual size_t Write(std::string_view bytes) = 0;
  // Sends the status line with `statusCode`.
  virtual void WriteHeader(int statusCode) = 0;

 protected:
  ~ResponseWriter() = default;
};

// A request handler: answers the request `r` through `w`. It runs on the caller's thread.
using HandlerFunc = std::function<void(ResponseWriter& w, const Request& r)>;

}  // namespace http
