#include "child_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "dyn/regexp.h"

namespace harnesstest {

namespace {

void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) throw std::runtime_error("poll failed");
    for (int i = 0; i < 2; i++) {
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

}  // namespace

ChildRun RunInChild(const std::vector<std::string>& args, std::vector<harness::Check> tests,
                    std::vector<harness::Example> examples,
                    std::vector<harness::Benchmark> benchmarks) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  // Whatever the parent has buffered must not come out of the child a second time.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    harness::SetArgs(static_cast<int>(storage.size()), argv.data());
    int status = harness::MainStart(MatchString, std::move(tests), std::move(benchmarks),
                                    std::move(examples))
                     .Run();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  ChildRun run;
  drain(outPipe[0], errPipe[0], run.out, run.err);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return run;
}

std::pair<bool, dyn::Error> MatchString(std::string_view pat, std::string_view str) {
  auto [re, err] = dyn::Regexp::Compile(pat);
  if (err) return {false, err};
  return {re.MatchString(str), dyn::Error()};
}

std::string WithoutTimes(const std::string& text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // "(" digits "." digit digit "s)"
    size_t j = i + 1;
    if (text[i] == '(') {
      while (j < text.size() && isDigit(text[j])) j++;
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

}  // namespace harnesstest
