// Running one table entry on a thread of its own, for the run (run.cpp): the harness's thread
// waits for the entry to end, so entries never overlap, and an entry that ends abnormally ends
// the whole process with a panic report instead of taking it down uncontrolled.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "dyn/time.h"
#include "harness/t.h"

namespace harness::detail {

struct Deadline {
  std::chrono::steady_clock::time_point at;
  dyn::Duration timeout;  // for the message when it passes
};

// How an entry ended the run: a panic escaped it, or the deadline passed while it ran.
struct AbnormalEnd {
  bool timedOut = false;
  // The report's first line without "panic: ": "boom", "test timed out after 1s".
  std::string reason;
  std::string report;  // the whole report for standard error
};
// Reports an abnormal end wherever the run reports (standard output, report files) before the
// process ends; t is already marked failed.
using AbnormalEndHandler = std::function<void(T& t, double seconds, const AbnormalEnd& end)>;

// Runs fn(t) on a new thread, then t's cleanups there, and waits for it; returns the elapsed
// seconds. A stop (FailNow) ends fn like a return. When fn panics (the cleanups run first), or the
// deadline passes first, hands the end to onAbnormalEnd, writes the report on standard error and
// exits with status 2.
double RunOnThread(T& t, const std::function<void(T&)>& fn, const std::optional<Deadline>& deadline,
                   const AbnormalEndHandler& onAbnormalEnd);

// "--- <word>: <name> (<seconds>s)\n" and the output, as one text.
std::string ResultLine(const char* word, const std::string& name, double seconds,
                       const std::string& output);

}  // namespace harness::detail
