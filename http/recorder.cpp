/*
 * Fixes the status once: Write goes through WriteHeader, whose early return keeps an earlier
 * status and its header copy.
 */
#include "http/recorder.h"

namespace http {

void ResponseRecorder::WriteHeader(int statusCode) {
  if (wroteHeader_) return;
  wroteHeader_ = true;
  code_ = statusCode;
  sent_ = header_;
}

size_t ResponseRecorder::Write(std::string_view bytes) {
  WriteHeader(200);
  body_.append(bytes);
  return bytes.size();
}

}  // namespace http
