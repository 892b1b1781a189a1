// The flag parser: any arguments parse, ask for the usage text or give a complaint; options that
// parse, written back as flags, parse to the same options; a duration printed and parsed back is
// the same duration, for any number of nanoseconds and for any text that parses as one. The
// arguments, as lines of a text, are coloured as a run would colour its output: the colour codes
// taken out again, what is left is the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "harness/internal/coloring.h"
#include "harness/options.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

void checkDurationRoundTrip(dyn::Duration d) {
  dyn::Duration back;
  if (!harness::ParseDuration(d.String(), back) || back != d)
    fail("a printed duration does not parse back", d.String());
}

// The options as flags, each given with "=".
std::vector<std::string> asFlags(const harness::Options& o) {
  auto flag = [](const char* name, const std::string& value) {
    return std::string("-") + name + "=" + value;
  };
  auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
  std::vector<std::string> args = {
      flag("test.run", o.run),
      flag("test.list", o.list),
      flag("test.bench", o.bench),
      flag("test.v", yes(o.verbose)),
      flag("test.short", yes(o.shortMode)),
      flag("test.json", yes(o.json)),
      flag("test.count", std::to_string(o.count)),
      flag("test.parallel", std::to_string(o.parallel)),
      flag("test.timeout", o.timeout.String()),
      flag("test.color", o.color == harness::Color::Auto     ? "auto"
                         : o.color == harness::Color::Always ? "always"
                                                             : "never")};
  if (!o.junit.empty()) args.push_back(flag("test.junit", o.junit));
  std::string cpu;
  for (int n : o.cpu) cpu += (cpu.empty() ? "" : ",") + std::to_string(n);
  if (!cpu.empty()) args.push_back(flag("test.cpu", cpu));
  args.push_back(flag("test.shuffle", !o.shuffle      ? "off"
                                      : o.shuffleSeed ? std::to_string(*o.shuffleSeed)
                                                      : "on"));
  return args;
}

std::string withoutColor(std::string text) {
  using namespace harness::detail;
  for (std::string_view code : {kColorRed, kColorGreen, kColorYellow, kColorReset})
    for (size_t at; (at = text.find(code)) != std::string::npos;) text.erase(at, code.size());
  return text;
}

void checkColoring(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (withoutColor(harness::detail::Colored(text)) != withoutColor(text))
    fail("colouring changed the text", text);
}

bool same(const harness::Options& a, const harness::Options& b) {
  return a.run == b.run && a.list == b.list && a.bench == b.bench && a.verbose == b.verbose &&
         a.shortMode == b.shortMode && a.count == b.count && a.cpu == b.cpu &&
         a.parallel == b.parallel && a.timeout == b.timeout && a.junit == b.junit &&
         a.json == b.json && a.shuffle == b.shuffle && a.shuffleSeed == b.shuffleSeed &&
         a.color == b.color;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  checkDurationRoundTrip(dyn::Duration(in.ConsumeIntegral<int64_t>()));

  const std::string text = in.ConsumeRandomLengthString(32);
  dyn::Duration parsed;
  if (harness::ParseDuration(text, parsed)) checkDurationRoundTrip(parsed);

  std::vector<std::string> args;
  while (in.remaining_bytes() > 0 && args.size() < 16) {
    // Mostly flags, so that the parser gets past the first argument.
    std::string arg = in.ConsumeRandomLengthString(24);
    if (in.ConsumeBool()) arg = "-test." + arg;
    args.push_back(std::move(arg));
  }
  checkColoring(args);
  harness::ParsedOptions p = harness::ParseOptions(args);
  switch (p.status) {
    case harness::ParsedOptions::Status::Error:
      if (p.message.empty()) fail("a refusal without a complaint", "");
      break;
    case harness::ParsedOptions::Status::Help:
      break;
    case harness::ParsedOptions::Status::Ok: {
      harness::ParsedOptions again = harness::ParseOptions(asFlags(p.options));
      if (again.status != harness::ParsedOptions::Status::Ok || !same(again.options, p.options))
        fail("options written back as flags parse differently", again.message);
      break;
    }
  }
  return 0;
}
