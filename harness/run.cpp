#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "dyn/chrono.h"
#include "dyn/error.h"
#include "harness/harness.h"
#include "harness/internal/check_life.h"
#include "harness/internal/check_thread.h"
#include "harness/internal/coloring.h"
#include "harness/internal/json_events.h"
#include "harness/internal/junit_report.h"
#include "harness/internal/output.h"
#include "harness/internal/report.h"
#include "harness/internal/run_state.h"
#include "harness/internal/shard.h"
#include "harness/internal/signal_end.h"
#include "harness/internal/subtests.h"
#include "harness/options.h"
#include "text/paths.h"

namespace harness {

namespace {

std::optional<std::vector<std::string>> givenArgs;
std::atomic<bool> shortRun{false};

std::vector<std::string> commandLine() {
  if (givenArgs) return *givenArgs;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

using detail::write;

[[noreturn]] void badInput(const std::string& complaint) {
  std::fflush(stdout);
  write(stderr, complaint);
  std::fflush(stderr);
  std::exit(2);
}

// The program's name as a report names the suite: the last element of its path.
std::string suiteName(const std::string& program) {
  std::string name(text::LastPathElement(program));
  return name.empty() ? "test" : name;
}

// The reports of a run, told the same things in turn. Shared with the exit hook once the run has
// ended, for the late reports that come in at the process's end, and heard by the signal handler.
class Reports final : public detail::SignalReports {
 public:
  void add(std::unique_ptr<detail::Report> report) { reports_.push_back(std::move(report)); }

  void checkStarted(const std::string& name) {
    for (auto& r : reports_) r->CheckStarted(name);
  }
  void checkEnded(const detail::CheckEnd& end) {
    for (auto& r : reports_) r->CheckEnded(end);
  }
  void line(const std::string& text) {
    for (auto& r : reports_) r->Line(text);
  }
  void late(const std::vector<detail::LateReports>& late) {
    for (const detail::LateReports& l : late)
      for (auto& r : reports_) r->Late(l);
  }
  // Ends the run in every report; what could not be written is complained about on stderr.
  void end(const detail::RunEnd& how) {
    std::string complaints;
    for (auto& r : reports_) complaints += r->RunEnded(how);
    write(stderr, complaints);
    std::fflush(stderr);
  }

  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  // The entries of the pass running now and the position in it, for the entries a signal leaves
  // unrun; nullptr between passes.
  void at(const std::vector<Check>* entries, size_t next) {
    next_.store(next);
    entries_.store(entries);
  }

  void Signaled(const detail::SignalEnd& signal) noexcept override {
    detail::SignalEnd end = signal;
    end.runSeconds = elapsed();
    const std::vector<Check>* entries = entries_.load();
    const size_t next = next_.load();
    if (end.check && entries && next < entries->size())
      end.notRun = std::span<const Check>(*entries).subspan(next + 1);
    for (auto& r : reports_) r->Signaled(end);
  }

 private:
  std::vector<std::unique_ptr<detail::Report>> reports_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<const std::vector<Check>*> entries_{nullptr};
  std::atomic<size_t> next_{0};
};

// One run: the options and the matcher, the reports, and what every table entry goes through.
class Runner final : private detail::SubtestHost {
 public:
  Runner(const Options& options, const MatchString& match)
      : options_(options), match_(match), levels_(RunLevels(options.run)) {
    // An earlier run's reports are done with.
    detail::SetSignalReports(nullptr);
    detail::SetLateReportsAtEnd(nullptr);
    // A limit beyond the clock's range can never pass: it sets no deadline (rather than one that
    // wrapped around into the past).
    auto now = std::chrono::steady_clock::now();
    if (options.timeout.Nanoseconds() > 0 &&
        dyn::ToChrono(options.timeout) < std::chrono::steady_clock::time_point::max() - now)
      deadline_ = detail::Deadline{now + dyn::ToChrono(options.timeout), options.timeout};
  }

  // Whether `pattern` (given as -`flag`) selects `name`; a pattern the matcher rejects ends the
  // process with status 1.
  bool selects(const char* flag, const std::string& pattern, const std::string& name) const {
    auto [matched, err] = match_(pattern, name);
    if (err) {
      std::fflush(stdout);
      write(stderr,
            std::string("testing: invalid regexp for -") + flag + ": " + err.Message() + "\n");
      std::fflush(stderr);
      std::exit(1);
    }
    return matched;
  }

  // Whether -test.run's first level selects the entry `name`.
  bool selectsEntry(const std::string& name) const {
    return levels_.empty() || selects("test.run", levels_[0], name);
  }

  void addReport(std::unique_ptr<detail::Report> report) { reports_->add(std::move(report)); }

  // "<n> of <m> checks failed: <names>" for a run with failures (Options::summary), else "".
  std::string summary() const {
    if (failedChecks_ == 0) return "";
    std::string line = std::to_string(failedChecks_) + " of " + std::to_string(checksRun_) +
                       (checksRun_ == 1 ? " check" : " checks") + " failed:";
    for (size_t i = 0; i < failedNames_.size(); i++) line += (i ? ", " : " ") + failedNames_[i];
    return line + "\n";
  }

  void line(const std::string& text) { reports_->line(text); }

  // Whether a check panicked and the run went on (Options::continueOnPanic).
  bool panicked() const { return panicked_; }

  // Runs `entries` once per -test.cpu entry and -test.count, the benchmarks after each pass, and
  // ends the run in the reports; returns whether every entry passed.
  bool run(const std::vector<Check>& entries, const std::vector<Benchmark>& benchmarks) {
    entries_ = &entries;
    detail::SetSignalReports(reports_.get());
    bool passed = true;
    size_t cpuPasses = options_.cpu.empty() ? 1 : options_.cpu.size();
    for (size_t cpu = 0; cpu < cpuPasses; cpu++) {
      for (unsigned long pass = 0; pass < options_.count; pass++) {
        for (next_ = 0; next_ < entries.size(); next_++) {
          reports_->at(&entries, next_);
          passed = entry(entries[next_]) && passed;
        }
        reports_->at(nullptr, 0);
        for (const Benchmark& b : benchmarks) benchmark(b);
      }
    }
    flushLateReports(nullptr);
    passed = passed && !anyLate_;
    reports_->end({passed, reports_->elapsed(), false, {}});
    // Reports that come in later, when the process ends, fail the run after its verdict.
    detail::SetLateReportsAtEnd(
        [reports = reports_](const std::vector<detail::LateReports>& late, bool verdict) {
          reports->late(late);
          reports->end({false, reports->elapsed(), !verdict, {}});
        });
    return passed;
  }

 private:
  // Runs a check or an example; returns whether it passed.
  bool entry(const Check& c) {
    reports_->checkStarted(c.name);
    T& t = detail::KeptHandle(c.name);  // threads the check leaves behind may still report
    detail::Subtests::Configure(t, this, options_.sourceLines);
    detail::EntryEnd end =
        detail::RunOnThread(t, c.fn, deadline_, abnormalEnd(), options_.continueOnPanic);
    // Reports that came in late for earlier checks show before this check's result; this check's
    // own (from a thread it left running, since it ended) after it.
    flushLateReports(&t);
    const detail::AbnormalEnd* panic = end.panic ? &*end.panic : nullptr;
    auto assertions = detail::CheckLife::Assertions(t);  // before the output (file_form.h)
    detail::CheckEnd result{c.name,
                            t.Failed(),
                            end.seconds,
                            t.Output(),
                            panic,
                            &t,
                            t.Skipped(),
                            0,
                            detail::Subtests::NestedOutput(t, options_.verbose),
                            std::move(assertions)};
    reports_->checkEnded(result);
    checksRun_++;
    if (result.failed) {
      failedChecks_++;
      for (std::string& name : detail::Subtests::FailedLeaves(t))
        failedNames_.push_back(std::move(name));
    }
    if (panic) {
      panicked_ = true;
      std::fflush(stdout);
      write(stderr, panic->report + "\n");  // apart from what the next check prints
      std::fflush(stderr);
    }
    return !result.failed;
  }

  void benchmark(const Benchmark& b) {
    if (options_.bench.empty() || !selects("test.bench", options_.bench, b.name)) return;
    T& t = detail::KeptHandle(b.name);
    // A benchmark that panics ends the run, whatever -test.continueonpanic says: it has no result
    // that could show the panic.
    auto fn = [&](T&) { b.fn(); };
    double seconds = detail::RunOnThread(t, fn, deadline_, abnormalEnd(), false).seconds;
    line(b.name + "\t1\t" + std::to_string(static_cast<long long>(seconds * 1e9)) + " ns/op\n");
  }

  // Reports the entry that ends the run abnormally, the late reports, and the end of the run. An
  // exit with status 0 gets the verdict (the process then ends with status 1); the other ends
  // leave the run without one.
  detail::AbnormalEndHandler abnormalEnd() {
    return [this](T& t, double seconds, const detail::AbnormalEnd& how) {
      const bool exited = how.kind == detail::AbnormalEnd::Kind::kExit;
      auto assertions = detail::CheckLife::Assertions(t);  // before the output (file_form.h)
      const std::string reason = exited ? "\t" + how.reason + "\n" : "";
      detail::CheckEnd result{t.Name(),
                              true,
                              seconds,
                              t.Output() + reason,
                              &how,
                              &t,
                              t.Skipped(),
                              0,
                              detail::Subtests::NestedOutput(t, options_.verbose) + reason,
                              std::move(assertions)};
      reports_->checkEnded(result);
      flushLateReports(nullptr);
      reports_->end({false, reports_->elapsed(), !exited || how.exitStatus != 0, notRun()});
    };
  }

  // Hands the late reports that came in since the last time, but `keep`'s, to every report; any
  // fails the run.
  void flushLateReports(const T* keep) {
    std::vector<detail::LateReports> late = detail::TakeLateReports(keep);
    if (late.empty()) return;
    anyLate_ = true;
    reports_->late(late);
  }

  // The entries of this pass after the one running now. Passes still to come go unmentioned:
  // -test.count may ask for any number of them.
  std::vector<std::string> notRun() const {
    std::vector<std::string> names;
    for (size_t i = next_ + 1; i < entries_->size(); i++) names.push_back((*entries_)[i].name);
    return names;
  }

  // The subtests of the entries: selected by -test.run's further levels, told to the reports like
  // entries. Run may be called on several threads at once.
  bool Selects(const std::vector<std::string>& path) override {
    std::lock_guard<std::mutex> lock(subtestsMu_);
    for (size_t level = 1; level < path.size() && level < levels_.size(); level++)
      if (!selects("test.run", levels_[level], path[level])) return false;
    return true;
  }
  void Started(T& sub) override {
    std::lock_guard<std::mutex> lock(subtestsMu_);
    reports_->checkStarted(sub.Name());
  }
  void Ended(T& sub) override {
    std::lock_guard<std::mutex> lock(subtestsMu_);
    auto assertions = detail::CheckLife::Assertions(sub);  // before the output (file_form.h)
    reports_->checkEnded({sub.Name(), sub.Failed(), detail::Subtests::Seconds(sub), sub.Output(),
                          nullptr, &sub, sub.Skipped(), detail::Subtests::Depth(sub), "",
                          std::move(assertions)});
  }

  const Options& options_;
  const MatchString& match_;
  const std::vector<std::string> levels_;  // -test.run's, one per level
  std::mutex subtestsMu_;
  size_t checksRun_ = 0, failedChecks_ = 0;
  std::vector<std::string> failedNames_;  // the failed checks and subtests, for the summary
  std::optional<detail::Deadline> deadline_;
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
  const std::vector<Check>* entries_ = nullptr;
  size_t next_ = 0;  // the entry of the pass running now
  bool anyLate_ = false;
  bool panicked_ = false;  // a check panicked and the run went on
};

// The checks and examples that -test.run selects, in table order.
std::vector<Check> selectedEntries(const Runner& run, const std::vector<Check>& tests,
                                   const std::vector<Example>& examples) {
  std::vector<Check> entries;
  for (const Check& c : tests)
    if (run.selectsEntry(c.name)) entries.push_back(c);
  for (const Example& e : examples)
    if (run.selectsEntry(e.name)) entries.push_back({e.name, [fn = e.fn](T&) { fn(); }});
  return entries;
}

// The JUnit files (-test.junit's and XML_OUTPUT_FILE's, once each), and the lines or the JSON
// events on standard output; a file that cannot be opened ends the process. The files are told
// first, so that an entry's end is in them even when writing to standard output raises SIGPIPE.
void addReports(Runner& run, const Options& options, const std::string& program) {
  std::vector<std::string> paths;
  if (!options.junit.empty()) paths.push_back(options.junit);
  const char* env = std::getenv("XML_OUTPUT_FILE");
  if (env && *env && options.junit != env) paths.emplace_back(env);
  if (!paths.empty()) {
    std::string complaint;
    auto junit = detail::OpenJUnitReport(paths, suiteName(program), complaint);
    if (!junit) badInput(complaint);
    run.addReport(std::move(junit));
  }
  run.addReport(options.json
                    ? detail::NewJSONEvents()
                    : detail::NewTextReport(options.verbose, detail::ColorWanted(options.color)));
}

}  // namespace

bool Short() { return shortRun.load(); }

void SetArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; i++) args.emplace_back(argv[i] ? argv[i] : "");
  givenArgs = std::move(args);
}

M MainStart(MatchString matchString, std::vector<Check> tests, std::vector<Benchmark> benchmarks,
            std::vector<Example> examples) {
  M m;
  m.match_ = std::move(matchString);
  m.tests_ = std::move(tests);
  m.benchmarks_ = std::move(benchmarks);
  m.examples_ = std::move(examples);
  return m;
}

int M::Run() {
  std::vector<std::string> args = commandLine();
  std::string program = args.empty() ? "test" : args[0];
  Options defaults;
  defaults.continueOnPanic = continueOnPanicDefault_;
  defaults.sourceLines = sourceLinesDefault_;
  defaults.summary = summaryDefault_;
  defaults.color = colorDefault_;
  ParsedOptions parsed =
      ParseOptions(std::span<const std::string>(args).subspan(args.empty() ? 0 : 1), defaults);
  if (parsed.status != ParsedOptions::Status::Ok) {
    bool help = parsed.status == ParsedOptions::Status::Help;
    write(stderr, (help ? "" : parsed.message + "\n") + Usage(program, defaults));
    std::fflush(stderr);
    std::exit(help ? 0 : 2);
  }
  const Options& options = parsed.options;
  shortRun = options.shortMode;
  Runner run(options, match_);

  if (!options.list.empty()) {
    auto list = [&](const std::string& name) {
      if (run.selects("test.list", options.list, name)) write(stdout, name + "\n");
    };
    for (const Check& c : tests_) list(c.name);
    for (const Example& e : examples_) list(e.name);
    for (const Benchmark& b : benchmarks_) list(b.name);
    std::fflush(stdout);
    return 0;
  }

  if (tests_.empty() && examples_.empty()) {
    write(stderr, "testing: warning: no tests to run\n");
    std::fflush(stderr);
  }
  detail::Shard shard;
  if (std::string complaint = detail::ReadShard(shard); !complaint.empty()) badInput(complaint);
  std::vector<Check> entries = selectedEntries(run, tests_, examples_);
  if (options.summary && entries.empty() && !options.run.empty() &&
      !(tests_.empty() && examples_.empty())) {
    write(stderr, "testing: warning: -test.run " + options.run + " selected no check or example\n");
    std::fflush(stderr);
  }
  if (std::string complaint = detail::TouchShardStatusFile(); !complaint.empty())
    badInput(complaint);
  addReports(run, options, program);

  detail::KeepShard(entries, shard);
  if (options.shuffle) {
    int64_t seed = options.shuffleSeed ? *options.shuffleSeed : detail::SeedFromClock();
    run.line("-test.shuffle " + std::to_string(seed) + "\n");
    detail::Shuffle(entries, seed);
  }
  bool passed = run.run(entries, benchmarks_);
  if (options.summary) {
    write(stderr, run.summary());
    std::fflush(stderr);
  }
  return run.panicked() ? 2 : passed ? 0 : 1;
}

}  // namespace harness
