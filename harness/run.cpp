#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>

#include "dyn/chrono.h"
#include "dyn/error.h"
#include "harness/check_thread.h"
#include "harness/harness.h"
#include "harness/options.h"

namespace harness {

namespace {

std::optional<std::vector<std::string>> givenArgs;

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

void write(std::FILE* f, const std::string& text) { std::fwrite(text.data(), 1, text.size(), f); }

// One run: the options and the matcher, and what every table entry goes through.
class Runner {
 public:
  Runner(const Options& options, const MatchString& match) : options_(options), match_(match) {
    if (options.timeout.Nanoseconds() > 0)
      deadline_ = detail::Deadline{
          std::chrono::steady_clock::now() + dyn::ToChrono(options.timeout), options.timeout};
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

  // Runs a check or an example; returns whether it passed.
  bool entry(const std::string& name, const std::function<void(T&)>& fn) const {
    if (!selects("test.run", options_.run, name)) return true;
    if (options_.verbose) {
      write(stdout, "=== RUN   " + name + "\n");
      std::fflush(stdout);
    }
    T t(name);
    double seconds = detail::RunOnThread(t, fn, deadline_);
    bool failed = t.Failed();
    if (failed || options_.verbose)
      write(stdout, detail::ResultLine(failed ? "FAIL" : "PASS", name, seconds, t.Output()));
    std::fflush(stdout);
    return !failed;
  }

  void benchmark(const Benchmark& b) const {
    if (options_.bench.empty() || !selects("test.bench", options_.bench, b.name)) return;
    T t(b.name);
    double seconds = detail::RunOnThread(
        t, [&](T&) { b.fn(); }, deadline_);
    write(stdout,
          b.name + "\t1\t" + std::to_string(static_cast<long long>(seconds * 1e9)) + " ns/op\n");
    std::fflush(stdout);
  }

 private:
  const Options& options_;
  const MatchString& match_;
  std::optional<detail::Deadline> deadline_;
};

}  // namespace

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
  ParsedOptions parsed =
      ParseOptions(std::span<const std::string>(args).subspan(args.empty() ? 0 : 1));
  if (parsed.status != ParsedOptions::Status::Ok) {
    bool help = parsed.status == ParsedOptions::Status::Help;
    write(stderr, (help ? "" : parsed.message + "\n") + Usage(program));
    std::fflush(stderr);
    std::exit(help ? 0 : 2);
  }
  const Options& options = parsed.options;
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
  bool passed = true;
  size_t cpuPasses = options.cpu.empty() ? 1 : options.cpu.size();
  for (size_t cpu = 0; cpu < cpuPasses; cpu++) {
    for (unsigned long pass = 0; pass < options.count; pass++) {
      for (const Check& c : tests_) passed = run.entry(c.name, c.fn) && passed;
      for (const Example& e : examples_) passed = run.entry(e.name, [&](T&) { e.fn(); }) && passed;
      for (const Benchmark& b : benchmarks_) run.benchmark(b);
    }
  }
  write(stdout, passed ? "PASS\n" : "FAIL\n");
  std::fflush(stdout);
  return passed ? 0 : 1;
}

}  // namespace harness
