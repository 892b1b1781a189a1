/*
 * Runs code in a forked child and collects what it writes and how it ends, and offers small
 * helpers to read such output. The functions that start a child all end in runBody, which differs
 * only in where the child's standard output goes: a pipe from RunBodyInChild or a pseudo-terminal
 * from RunBodyOnTerminal. The harness, program and Python runners are thin layers over
 * RunBodyInChild. The parent closes its copies of the write ends, reads both streams to their end
 * and only then waits for the child.
 */
#include "child_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "harness/main.h"

namespace harnesstest {

namespace {

// Reads both streams side by side: a child blocked on one full pipe would never finish if the
// parent were waiting on the other. It closes both descriptors itself.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) throw std::runtime_error("poll failed");
    for (int i = 0; i < 2; i++) {
      // A finished stream is set to -1, which poll skips. Hang-ups and errors set revents too,
      // though only POLLIN is asked for, so the end of a stream is noticed.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        open--;
      }
    }
  }
}

// Forks; the child's standard output is `outWrite`, which the parent closes and reads back
// through `outRead`; its standard error is a pipe. The rest as RunBodyInChild says.
ChildRun runBody(const std::vector<std::string>& args, const Env& env,
                 const std::function<int(int argc, char** argv)>& body, int outRead, int outWrite) {
  int errPipe[2];
  if (pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  // Whatever the parent has buffered must not come out of the child a second time.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(outWrite, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {outRead, outWrite, errPipe[0], errPipe[1]}) close(fd);
    // Cleared before `env` is applied, so that a test can still set one of these names itself.
    for (const char* name : {"XML_OUTPUT_FILE", "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX",
                             "TEST_SHARD_STATUS_FILE", "NO_COLOR"})
      unsetenv(name);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    // A copy that lives as long as the body runs, since argv points into its writable characters.
    // As in main, a null pointer follows the last argument and is not counted in argc.
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    harness::SetArgs(argc, argv.data());
    int status = body(argc, argv.data());
    // _exit does not flush stdio's buffers, so this must be done first. It also skips the exit
    // handlers and static destructors the child inherited from the test program.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  // While the parent holds a write end open, the pipe never reports its end and drain would not
  // return.
  close(outWrite);
  close(errPipe[1]);
  ChildRun run;
  drain(outRead, errPipe[0], run.out, run.err);
  int wstatus = 0;
  // Waiting before the streams are drained could hang, with the child stuck writing to a full
  // pipe. A child ended by SIGABRT (6) gives 128 + 6 = 134.
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return run;
}

}  // namespace

ChildRun RunBodyInChild(const std::vector<std::string>& args, const Env& env,
                        const std::function<int(int argc, char** argv)>& body) {
  int outPipe[2];
  if (pipe(outPipe) != 0) throw std::runtime_error("pipe failed");
  return runBody(args, env, body, outPipe[0], outPipe[1]);
}

ChildRun RunBodyOnTerminal(const std::vector<std::string>& args, const Env& env,
                           const std::function<int(int argc, char** argv)>& body) {
  // Raw mode: the terminal passes the bytes on as written (no "\r" before each "\n").
  termios raw{};
  cfmakeraw(&raw);
  int terminal = -1, device = -1;
  if (openpty(&terminal, &device, nullptr, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  // Reading the terminal's side fails (EIO) once the child has closed the device: the end of
  // its output.
  return runBody(args, env, body, terminal, device);
}

ChildRun RunInChild(const std::vector<std::string>& args, std::vector<harness::Check> tests,
                    std::vector<harness::Example> examples,
                    std::vector<harness::Benchmark> benchmarks) {
  return RunBodyInChild(args, {}, [&](int, char**) {
    // MainStart takes the benchmarks before the examples, the reverse of this function's own
    // parameters.
    return harness::MainStart(harness::MatchRegexp, std::move(tests), std::move(benchmarks),
                              std::move(examples))
        .Run();
  });
}

ChildRun RunInChild(const std::vector<std::string>& args, const Env& env,
                    std::vector<harness::Check> tests) {
  return RunBodyInChild(args, env, [&](int, char**) {
    return harness::MainStart(harness::MatchRegexp, std::move(tests), {}, {}).Run();
  });
}

ChildRun RunProgram(const std::vector<std::string>& args, const Env& env) {
  return RunBodyInChild(args, env, [](int, char** argv) {
    // execvp returns only when it fails, so 127 is reached just then; a started program inherits
    // the environment set up in runBody.
    execvp(argv[0], argv);
    return 127;
  });
}

ChildRun RunPython(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> command = {"python3", "-c", script};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command);
}

std::vector<std::string> NulFields(const std::string& text) {
  std::vector<std::string> fields;
  // Empty fields are kept: "a", NUL, NUL, "b" gives "a" and an empty field, and drops "b", which
  // no NUL ends.
  for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    fields.push_back(text.substr(start, end - start));
  return fields;
}

std::string WithoutTimes(const std::string& text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // "(" digits "." digit digit "s)"
    size_t j = i + 1;
    if (text[i] == '(') {
      while (j < text.size() && isDigit(text[j])) j++;
      // At least one digit before the point and exactly two after it are required. In "(1.23s)" at
      // i = 0, j stops at the point, 2, and i moves on to 7; "(1.5s)" does not match and is copied
      // character by character.
      if (j > i + 1 && text.compare(j, 1, ".") == 0 && j + 4 < text.size() + 1 &&
          isDigit(text[j + 1]) && isDigit(text[j + 2]) && text.compare(j + 3, 2, "s)") == 0) {
        out += "(T)";
        i = j + 5;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::vector<std::string> RunNames(const std::string& out) {
  static constexpr std::string_view kRun = "=== RUN   ";
  std::vector<std::string> names;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\n', start);
    // A last line without a newline still counts.
    if (end == std::string::npos) end = out.size();
    std::string_view line(out.data() + start, end - start);
    if (line.starts_with(kRun)) names.emplace_back(line.substr(kRun.size()));
    start = end + 1;
  }
  return names;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's in place, so the path is kept only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "harness_test.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failures there instead of throwing, which a destructor
  // must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Binary mode keeps carriage returns and NULs as they are; a file that cannot be opened reads as
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace harnesstest
