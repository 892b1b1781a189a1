// The per-check reporting handle of the unit-check harness.
//
// A check receives a T; every failure it reports is formatted, decorated with the source position
// of the reporting call, appended to the check's output and marks the check failed. The harness
// prints the output once the check has ended. A T is safe to report to from several threads at
// once (threads a check starts may report through it).
//
// Decoration of one report: a tab, "file:line: " (the file name reduced to its last path element;
// "???" and 1 when the position is unknown), then the text's lines joined by "\n\t\t", then "\n".
// A text of several lines that ends in a newline loses the empty line after it.
#pragma once

#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "assert/testing_t.h"
#include "dyn/format.h"
#include "dyn/source_location.h"
#include "dyn/value.h"

namespace harness {

// One argument of Error(...) together with the call site of that Error call: the conversion of
// the first argument happens where the call is written, so its default argument records the
// caller's position.
struct Located {
  dyn::Value value;
  dyn::SourceLocation where;

  template <class X>
  requires std::is_constructible_v<dyn::Value, const X&> Located(  // NOLINT: implicit on purpose
      const X& x, dyn::SourceLocation w = dyn::SourceLocation::current())
      : value(x), where(w) {}
};

class T final : public assert::TestingT {
 public:
  // A detached handle: it belongs to no running check and nobody prints its reports, but it
  // records them (Failed, Output) like any other handle.
  T() = default;
  // The handle of the check `name`.
  explicit T(std::string name) : name_(std::move(name)) {}
  T(const T&) = delete;
  T& operator=(const T&) = delete;

  // Formats `args` printf-style by `format.text` and records the text as one failure, decorated
  // with `format.where`.
  void Errorf(const dyn::Format& format, const std::vector<dyn::Value>& args) override;
  template <class... A>
  void Errorf(const dyn::Format& format, const A&... args) {
    Errorf(format, std::vector<dyn::Value>{dyn::Value::Borrow(args)...});
  }

  // Records one failure whose text is the arguments' default forms joined by one blank, followed
  // by a newline, decorated with the position of the Error call.
  void Error(dyn::SourceLocation where = dyn::SourceLocation::current());
  template <class... A>
  void Error(Located first, const A&... rest) {
    errorAt(first.where, std::vector<dyn::Value>{first.value, dyn::Value::Borrow(rest)...});
  }

  // Marks the check failed without recording any text.
  void Fail();

  bool Failed() const;
  // The decorated reports recorded so far, in the order they arrived.
  std::string Output() const;
  // The check's name; empty for a detached handle.
  const std::string& Name() const { return name_; }

 private:
  void errorAt(const dyn::SourceLocation& where, const std::vector<dyn::Value>& args);
  void record(const dyn::SourceLocation& where, std::string_view text);

  const std::string name_;
  mutable std::mutex mu_;
  bool failed_ = false;
  std::string output_;
};

}  // namespace harness
