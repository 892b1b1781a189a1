// T::Run and the nesting of subtests' results.
#include "harness/internal/subtests.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "harness/internal/check_life.h"
#include "harness/internal/check_thread.h"
#include "harness/internal/run_state.h"

namespace harness {

namespace {

// `name` as an element of a subtest's name: blanks become '_'.
std::string elementOf(std::string_view name) {
  std::string out(name);
  std::replace_if(
      out.begin(), out.end(),
      [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
      },
      '_');
  return out;
}

std::string numbered(const std::string& base, int n) {
  return base + (n < 10 ? "#0" : "#") + std::to_string(n);
}

}  // namespace

namespace detail {

// Whether the exception being handled is a stop (an enclosing check's FailNow or SkipNow) rather
// than a panic. Call only inside a catch block, and not while the thread exits.
bool Stopping() {
  try {
    throw;
  } catch (const dyn::Stop&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace detail

T::T(T& parent, std::string element) : name_(parent.name_ + "/" + element), state_(new State) {
  state_->parent = &parent;
  state_->element = std::move(element);
  state_->host = parent.state_->host;
  state_->showSource = parent.state_->showSource;
}

bool T::Run(std::string_view name, const std::function<void(T&)>& f) {
  std::string element = elementOf(name);
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (state_->ended) {
      element.clear();
    } else {
      // Every subtest of one parent gets a name of its own.
      std::string unique = element.empty() ? numbered(element, 0) : element;
      for (int n = 1; !state_->subtestNames.insert(unique).second; n++)
        unique = numbered(element, n);
      element = std::move(unique);
    }
  }
  if (element.empty()) {
    detail::AddLateReport(*this,
                          "\tRun called after the check had ended: the subtest did not run\n");
    return false;
  }
  if (detail::SubtestHost* host = state_->host) {
    std::vector<std::string> path = detail::Subtests::Path(*this);
    path.push_back(element);
    if (!host->Selects(path)) return true;
  }
  auto owned = std::unique_ptr<T>(new T(*this, std::move(element)));
  T& sub = *owned;
  const auto start = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->subtests.push_back({std::move(owned), State::kRunning});
  }
  // The subtest has ended, however: it takes its place among its parent's output and fails the
  // parent when it failed.
  auto end = [&] {
    detail::CheckLife::End(sub);
    sub.state_->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool failed = sub.Failed();
    {
      std::lock_guard<std::mutex> lock(state_->mu);
      for (State::Subtest& s : state_->subtests)
        if (s.handle.get() == &sub) s.at = state_->output.size();
      if (failed) state_->failed = true;
    }
    if (sub.state_->host) sub.state_->host->Ended(sub);
    return !failed;
  };
  if (state_->host) state_->host->Started(sub);
  try {
    detail::CheckLife life(sub);
    detail::CheckLife::RunStoppable(sub, std::bind(std::cref(f), std::ref(sub)), "subtest");
  } catch (...) {
    // A panic, or the thread's exit, or an enclosing check's stop: it goes on through the parent.
    if (!detail::ThreadExiting() && !detail::Stopping()) sub.Fail();
    detail::CheckLife::RunCleanups(sub);
    end();
    throw;
  }
  detail::CheckLife::RunCleanups(sub);
  return end();
}

namespace detail {

void Subtests::Configure(T& check, SubtestHost* host, bool showSource) {
  check.state_->host = host;
  check.state_->showSource = showSource;
}

std::vector<std::string> Subtests::Path(const T& t) {
  std::vector<std::string> path;
  for (const T* at = &t; at; at = at->state_->parent) path.push_back(at->state_->element);
  std::reverse(path.begin(), path.end());
  return path;
}

int Subtests::Depth(const T& t) {
  int depth = 0;
  for (const T* at = t.state_->parent; at; at = at->state_->parent) depth++;
  return depth;
}

double Subtests::Seconds(const T& sub) { return sub.state_->seconds; }

// t's subtests in the order they ended, those still running last (in the order they started),
// with where they ended among t's output.
std::vector<std::pair<const T*, size_t>> Subtests::inEndOrder(const T& t) {
  std::vector<std::pair<const T*, size_t>> subtests;
  {
    std::lock_guard<std::mutex> lock(t.state_->mu);
    for (const T::State::Subtest& s : t.state_->subtests)
      subtests.emplace_back(s.handle.get(), s.at);
  }
  std::stable_sort(subtests.begin(), subtests.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return subtests;
}

std::string Subtests::NestedOutput(const T& t, bool verbose) {
  std::string output = t.Output();
  std::vector<std::pair<const T*, size_t>> subtests = inEndOrder(t);
  if (subtests.empty()) return output;
  std::string out;
  size_t from = 0;
  for (auto [sub, at] : subtests) {
    // One still running when the run ended abnormally (an exit) did not finish.
    const bool running = at == T::State::kRunning;
    const char* word = running ? "FAIL" : ResultWord(*sub);
    if (!verbose && word == std::string_view("PASS")) continue;
    at = std::min(at, output.size());
    out.append(output, from, at - from);
    from = at;
    out += IndentLines(
        ResultLine(word, sub->Name(), running ? 0 : Seconds(*sub), NestedOutput(*sub, verbose)), 1);
  }
  out.append(output, from, std::string::npos);
  return out;
}

std::string IndentLines(const std::string& text, int levels) {
  if (levels <= 0) return text;
  const std::string blanks(4 * static_cast<size_t>(levels), ' ');
  std::string out;
  out.reserve(text.size() + 16 * blanks.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    out += blanks;
    out.append(text, pos, end - pos);
    pos = end;
  }
  return out;
}

std::vector<std::string> Subtests::FailedLeaves(const T& t) {
  std::vector<std::string> names;
  if (!t.Failed()) return names;
  for (auto [sub, at] : inEndOrder(t))
    for (std::string& name : FailedLeaves(*sub)) names.push_back(std::move(name));
  if (names.empty()) names.push_back(t.Name());
  return names;
}

const char* ResultWord(const T& t) {
  if (t.Failed()) return "FAIL";
  return t.Skipped() ? "SKIP" : "PASS";
}

}  // namespace detail
}  // namespace harness
