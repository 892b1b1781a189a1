// ResponseRecorder: a response writer that keeps what a handler writes, for inspection in a test.
//
//   http::ResponseRecorder w;
//   handler(w, request);
//   w.Code();  // 200 unless the handler wrote another status first
//   w.Body();
//
// The status starts at 200. The first status written becomes the code and later ones are
// ignored; body bytes written before any status fix the code at 200. Any status is accepted as it
// is given. The header fields seen when the status is fixed are kept as the ones sent.
#pragma once

#include <string>

#include "http/header.h"
#include "http/response.h"

namespace http {

class ResponseRecorder final : public ResponseWriter {
 public:
  HeaderMap& Header() override { return header_; }
  size_t Write(std::string_view bytes) override;
  void WriteHeader(int statusCode) override;

  int Code() const { return code_; }
  const std::string& Body() const { return body_; }
  // Whether a status (or body) has been written.
  bool WroteHeader() const { return wroteHeader_; }
  // The header fields as they were when the status was fixed; the current ones before that.
  const HeaderMap& SentHeader() const { return wroteHeader_ ? sent_ : header_; }

 private:
  HeaderMap header_;
  HeaderMap sent_;
  int code_ = 200;
  bool wroteHeader_ = false;
  std::string body_;
};

}  // namespace http
