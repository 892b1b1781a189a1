#include "harness/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <thread>

#include "text/strconv.h"

namespace harness {

namespace {

int defaultParallel() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

template <class N>
bool parseNumber(std::string_view text, N& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool parseBool(std::string_view text, bool& out) {
  static constexpr std::array<std::string_view, 6> yes = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::array<std::string_view, 6> no = {"0", "f", "F", "FALSE", "false", "False"};
  if (std::find(yes.begin(), yes.end(), text) != yes.end()) {
    out = true;
    return true;
  }
  if (std::find(no.begin(), no.end(), text) != no.end()) {
    out = false;
    return true;
  }
  return false;
}

bool parseCpuList(std::string_view text, std::vector<int>& out) {
  out.clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    int n = 0;
    if (!parseNumber(item, n) || n <= 0) return false;
    out.push_back(n);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

bool parseShuffle(Options& o, std::string_view v) {
  o.shuffleSeed.reset();
  o.shuffle = v != "off";
  if (v == "off" || v == "on") return true;
  int64_t seed = 0;
  if (!parseNumber(v, seed)) return false;
  o.shuffleSeed = seed;
  return true;
}

// One option: how it is written in the usage text and how its value is stored. A boolean option
// is given "true" when it appears without a value.
struct Flag {
  const char* name;
  const char* placeholder;  // nullptr for a boolean option
  const char* usage;
  // The default as the program sets it (`defaults`); nullptr, or "", when it goes unmentioned.
  std::string (*defaultText)(const Options& defaults);
  bool (*set)(Options& o, std::string_view value);
};

const std::array<Flag, 15> kFlags = {{
    {"test.bench", "regexp", "run only benchmarks matching regexp", nullptr,
     [](Options& o, std::string_view v) {
       o.bench = v;
       return true;
     }},
    {"test.continueonpanic", nullptr,
     "when a check panics, fail only that check and run the next; exit with status 2 at the end",
     [](const Options& d) { return std::string(d.continueOnPanic ? "true" : ""); },
     [](Options& o, std::string_view v) { return parseBool(v, o.continueOnPanic); }},
    {"test.count", "n", "run tests and benchmarks n times",
     [](const Options&) { return std::string("1"); },
     [](Options& o, std::string_view v) { return parseNumber(v, o.count); }},
    {"test.cpu", "list", "comma-separated list of cpu counts to run each test with", nullptr,
     [](Options& o, std::string_view v) { return parseCpuList(v, o.cpu); }},
    {"test.json", nullptr, "print the run as JSON events on standard output, one object per line",
     nullptr, [](Options& o, std::string_view v) { return parseBool(v, o.json); }},
    {"test.junit", "file", "write a JUnit XML report of the run to file", nullptr,
     [](Options& o, std::string_view v) {
       o.junit = v;
       return !v.empty();
     }},
    {"test.list", "regexp", "list tests, examples, and benchmarks matching the regular expression",
     nullptr,
     [](Options& o, std::string_view v) {
       o.list = v;
       return true;
     }},
    {"test.parallel", "n", "run at most n tests in parallel",
     [](const Options&) { return std::to_string(defaultParallel()); },
     [](Options& o, std::string_view v) { return parseNumber(v, o.parallel) && o.parallel > 0; }},
    {"test.run", "regexp", "regular expression to select tests and examples to run", nullptr,
     [](Options& o, std::string_view v) {
       o.run = v;
       return true;
     }},
    {"test.short", nullptr, "run smaller test suite to save time", nullptr,
     [](Options& o, std::string_view v) { return parseBool(v, o.shortMode); }},
    {"test.shuffle", "seed",
     "run the checks in random order: off, on (a seed from the clock) or a seed number",
     [](const Options&) { return std::string("\"off\""); }, parseShuffle},
    {"test.sourcelines", nullptr,
     "show the source line of the failing call under each failure report",
     [](const Options& d) { return std::string(d.sourceLines ? "true" : ""); },
     [](Options& o, std::string_view v) { return parseBool(v, o.sourceLines); }},
    {"test.summary", nullptr,
     "end a run that had failures with a list of them on standard error, and warn when "
     "-test.run selects nothing",
     [](const Options& d) { return std::string(d.summary ? "true" : ""); },
     [](Options& o, std::string_view v) { return parseBool(v, o.summary); }},
    {"test.timeout", "d", "if positive, sets an aggregate time limit for all tests", nullptr,
     [](Options& o, std::string_view v) { return ParseDuration(v, o.timeout); }},
    {"test.v", nullptr, "verbose: print additional output", nullptr,
     [](Options& o, std::string_view v) { return parseBool(v, o.verbose); }},
}};

const Flag* findFlag(std::string_view name) {
  for (const Flag& f : kFlags)
    if (name == f.name) return &f;
  return nullptr;
}

ParsedOptions failure(std::string message) {
  ParsedOptions p;
  p.status = ParsedOptions::Status::Error;
  p.message = std::move(message);
  return p;
}

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string> args, const Options& defaults) {
  ParsedOptions parsed;
  parsed.options = defaults;
  parsed.options.parallel = defaultParallel();
  for (size_t i = 0; i < args.size(); i++) {
    std::string_view arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // the first argument that is not a flag
    size_t dashes = arg[1] == '-' ? 2 : 1;
    if (dashes == 2 && arg.size() == 2) break;  // "--" ends the flags
    std::string_view name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=')
      return failure("bad flag syntax: " + std::string(arg));
    std::string_view value;
    size_t eq = name.find('=');
    bool hasValue = eq != std::string_view::npos;
    if (hasValue) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = findFlag(name);
    if (!flag) {
      if (name == "h" || name == "help") {
        parsed.status = ParsedOptions::Status::Help;
        return parsed;
      }
      return failure("flag provided but not defined: -" + std::string(name));
    }
    if (!flag->placeholder) {
      if (!hasValue) value = "true";
      if (!flag->set(parsed.options, value))
        return failure("invalid boolean value " + text::Quote(value) + " for -" +
                       std::string(name) + ": parse error");
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) return failure("flag needs an argument: -" + std::string(name));
      value = args[++i];
    }
    if (!flag->set(parsed.options, value))
      return failure("invalid value " + text::Quote(value) + " for flag -" + std::string(name) +
                     ": parse error");
  }
  return parsed;
}

std::string Usage(std::string_view program, const Options& defaults) {
  std::string out = "Usage of " + std::string(program) + ":\n";
  for (const Flag& f : kFlags) {
    out += "  -";
    out += f.name;
    if (f.placeholder) {
      out += ' ';
      out += f.placeholder;
    }
    out += "\n    \t";
    out += f.usage;
    if (std::string given = f.defaultText ? f.defaultText(defaults) : ""; !given.empty())
      out += " (default " + given + ")";
    out += '\n';
  }
  return out;
}

std::vector<std::string> RunLevels(std::string_view pattern) {
  std::vector<std::string> levels;
  if (pattern.empty()) return levels;
  levels.emplace_back();
  int brackets = 0, parens = 0;
  for (size_t i = 0; i < pattern.size(); i++) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      levels.back() += pattern.substr(i, 2);
      i++;
      continue;
    }
    if (brackets > 0) {
      if (c == ']') brackets--;
    } else if (c == '[') {
      brackets++;
    } else if (c == '(') {
      parens++;
    } else if (c == ')' && parens > 0) {
      parens--;
    } else if (c == '/' && parens == 0) {
      levels.emplace_back();
      continue;
    }
    levels.back() += c;
  }
  return levels;
}

bool ParseDuration(std::string_view text, dyn::Duration& out) {
  struct Unit {
    std::string_view name;
    int64_t nanoseconds;
  };
  static constexpr std::array<Unit, 8> units = {{{"ns", 1},
                                                 {"us", 1000},
                                                 {"\u00b5s", 1000},  // micro sign
                                                 {"\u03bcs", 1000},  // Greek mu
                                                 {"ms", 1000000},
                                                 {"s", 1000000000},
                                                 {"m", 60000000000},
                                                 {"h", 3600000000000}}};
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text == "0") {
    out = dyn::Duration(0);
    return true;
  }
  if (text.empty()) return false;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Whole nanoseconds, accumulated wide enough that the range test below is exact.
  __int128 total = 0;
  constexpr __int128 limit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) + 1;
  while (!text.empty()) {
    __int128 whole = 0;
    __int128 fraction = 0, scale = 1;
    size_t digits = 0;
    for (; !text.empty() && isDigit(text[0]); text.remove_prefix(1), digits++) {
      whole = whole * 10 + (text[0] - '0');
      if (whole > limit) return false;
    }
    if (!text.empty() && text[0] == '.') {
      text.remove_prefix(1);
      for (; !text.empty() && isDigit(text[0]); text.remove_prefix(1), digits++) {
        if (scale < static_cast<__int128>(1000000000000000000)) {  // further digits are noise
          fraction = fraction * 10 + (text[0] - '0');
          scale *= 10;
        }
      }
    }
    if (digits == 0) return false;
    size_t unitLength = 0;
    while (unitLength < text.size() && text[unitLength] != '.' && !isDigit(text[unitLength]))
      unitLength++;
    std::string_view unitName = text.substr(0, unitLength);
    text.remove_prefix(unitLength);
    auto unit =
        std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.name == unitName; });
    if (unit == units.end()) return false;
    total += whole * unit->nanoseconds + fraction * unit->nanoseconds / scale;
    if (total > limit) return false;
  }
  if (!negative && total == limit) return false;
  out = dyn::Duration(static_cast<int64_t>(negative ? -total : total));
  return true;
}

}  // namespace harness
