/*
 * Turns command-line arguments into an Options value, writes the usage text, splits -test.run
 * patterns into levels and reads durations. One table, kFlags, drives both parsing and usage:
 * ParseOptions looks a name up there and hands the value to the entry's set function, which stores
 * or refuses it, while Usage walks the same entries in order. Values are applied in argument
 * order, so a repeated flag ends with its last one. Nothing here prints or exits; errors and help
 * requests come back as a status for the caller to act on.
 */
#include "harness/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <thread>
#include <utility>

#include "text/strconv.h"

namespace harness {

namespace {

// hardware_concurrency may return 0 when the count is unknown; the floor keeps the default at 1 or
// more.
int defaultParallel() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// Takes the text only if from_chars consumes it to the end: "5x" stops at the x and is refused, as
// is a number out of N's range. Leading spaces and a plus sign are refused too, and a minus sign
// when N is unsigned. A refusal may still have written to out.
template <class N>
bool parseNumber(std::string_view text, N& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Accepts only these exact spellings, so "yes", "tRUE" and an empty value are refused and leave
// out as it was.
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
  // Starting afresh makes a repeated flag replace the earlier list instead of adding to it.
  out.clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    int n = 0;
    // An empty item, as in "1,,2", fails here because parseNumber refuses empty text.
    if (!parseNumber(item, n) || n <= 0) return false;
    out.push_back(n);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

bool parseShuffle(Options& o, std::string_view v) {
  // Dropping any earlier seed lets "on" after "42" go back to a seed from the clock, which the run
  // picks when shuffleSeed is empty.
  o.shuffleSeed.reset();
  o.shuffle = v != "off";
  if (v == "off" || v == "on") return true;
  int64_t seed = 0;
  if (!parseNumber(v, seed)) return false;
  o.shuffleSeed = seed;
  return true;
}

// Read in both directions, by parseColor for the value and by colorDefault for the usage text, so
// the two agree on the spelling.
constexpr std::array<std::pair<std::string_view, Color>, 3> kColorNames = {
    {{"auto", Color::Auto}, {"always", Color::Always}, {"never", Color::Never}}};

bool parseColor(Options& o, std::string_view v) {
  for (const auto& [name, color] : kColorNames)
    if (v == name) {
      o.color = color;
      return true;
    }
  return false;
}

std::string colorDefault(const Options& defaults) {
  for (const auto& [name, color] : kColorNames)
    if (color == defaults.color) return "\"" + std::string(name) + "\"";
  return "";
}

// One option: how it is written in the usage text and how its value is stored. A boolean option
// is given "true" when it appears without a value.
struct Flag {
  // Written without its dashes, since ParseOptions strips them before the lookup.
  const char* name;
  const char* placeholder;  // nullptr for a boolean option
  const char* usage;
  // The default as the program sets it (`defaults`); nullptr, or "", when it goes unmentioned.
  std::string (*defaultText)(const Options& defaults);
  // Stores the value and returns true, or returns false to refuse it. The lambdas in the table
  // capture nothing, which is what lets them convert to this plain pointer.
  bool (*set)(Options& o, std::string_view value);
  // What a refused value should have been; nullptr where any text is taken.
  const char* want;
};

constexpr const char* kWantBool = "want true or false";

// Kept sorted by name, because Usage prints the entries as they stand here. The array size has to
// follow the number of entries: a spare element would have a null name, which findFlag would then
// compare. An entry whose set can return false needs a want text, since ParseOptions appends it to
// the complaint.
const std::array<Flag, 16> kFlags = {{
    {"test.bench", "regexp", "run only benchmarks matching regexp", nullptr,
     [](Options& o, std::string_view v) {
       o.bench = v;
       return true;
     },
     nullptr},
    {"test.color", "when",
     "colour the results and diffs on standard output: auto (on a terminal, unless NO_COLOR is "
     "set), always or never",
     colorDefault, parseColor, "want auto, always or never"},
    {"test.continueonpanic", nullptr,
     "when a check panics, fail only that check and run the next; exit with status 2 at the end",
     [](const Options& d) { return std::string(d.continueOnPanic ? "true" : ""); },
     [](Options& o, std::string_view v) { return parseBool(v, o.continueOnPanic); }, kWantBool},
    {"test.count", "n", "run tests and benchmarks n times",
     [](const Options&) { return std::string("1"); },
     [](Options& o, std::string_view v) { return parseNumber(v, o.count); },
     "want a number of times, 0 or more"},
    {"test.cpu", "list",
     "run the checks once for each entry of a comma-separated list of positive numbers (the "
     "numbers change nothing else: checks run one at a time)",
     nullptr, [](Options& o, std::string_view v) { return parseCpuList(v, o.cpu); },
     "want a comma-separated list of positive numbers"},
    {"test.json", nullptr, "print the run as JSON events on standard output, one object per line",
     nullptr, [](Options& o, std::string_view v) { return parseBool(v, o.json); }, kWantBool},
    {"test.junit", "file", "write a JUnit XML report of the run to file", nullptr,
     [](Options& o, std::string_view v) {
       o.junit = v;
       // An empty name is refused because an empty Options::junit means that no report is wanted.
       return !v.empty();
     },
     "want a file name"},
    {"test.list", "regexp", "list tests, examples, and benchmarks matching the regular expression",
     nullptr,
     [](Options& o, std::string_view v) {
       o.list = v;
       return true;
     },
     nullptr},
    {"test.parallel", "n", "accepted and ignored: checks run one at a time", nullptr,
     [](Options& o, std::string_view v) { return parseNumber(v, o.parallel) && o.parallel > 0; },
     "want a positive number"},
    {"test.run", "regexp", "regular expression to select tests and examples to run", nullptr,
     [](Options& o, std::string_view v) {
       o.run = v;
       return true;
     },
     nullptr},
    {"test.short", nullptr,
     "tell checks to save time: harness::Short() returns true for the checks to read", nullptr,
     [](Options& o, std::string_view v) { return parseBool(v, o.shortMode); }, kWantBool},
    {"test.shuffle", "seed",
     "run the checks in random order: off, on (a seed from the clock) or a seed number",
     [](const Options&) { return std::string("\"off\""); }, parseShuffle,
     "want off, on or a seed number"},
    {"test.sourcelines", nullptr,
     "show the source line of the failing call under each failure report",
     [](const Options& d) { return std::string(d.sourceLines ? "true" : ""); },
     [](Options& o, std::string_view v) { return parseBool(v, o.sourceLines); }, kWantBool},
    {"test.summary", nullptr,
     "end a run that had failures with a list of them on standard error, and warn when "
     "-test.run selects nothing",
     [](const Options& d) { return std::string(d.summary ? "true" : ""); },
     [](Options& o, std::string_view v) { return parseBool(v, o.summary); }, kWantBool},
    {"test.timeout", "d",
     "if positive, sets an aggregate time limit for all tests: a duration with a unit, such as "
     "30s, 5m or 1h30m",
     nullptr, [](Options& o, std::string_view v) { return ParseDuration(v, o.timeout); },
     "want a duration with a unit, such as 5s, 1m or 1h30m (units ns, us, \u00b5s, ms, s, m, h)"},
    {"test.v", nullptr, "verbose: print additional output", nullptr,
     [](Options& o, std::string_view v) { return parseBool(v, o.verbose); }, kWantBool},
}};

// What follows the options in the usage text.
constexpr std::string_view kEnvironmentAndStatuses =
    "Environment:\n"
    "  TEST_TOTAL_SHARDS, TEST_SHARD_INDEX\n"
    "    \trun one shard of the selected checks: with N shards and index I (0 to N-1), the\n"
    "    \tchecks I, I+N, I+2N, ... in table order; both or neither must be set\n"
    "  TEST_SHARD_STATUS_FILE\n"
    "    \ta file the run creates (or touches) to say that it honours sharding\n"
    "  XML_OUTPUT_FILE\n"
    "    \talso write a JUnit XML report of the run to this file\n"
    "  NO_COLOR\n"
    "    \twhen set and not empty, -test.color auto prints no colour\n"
    "Exit status:\n"
    "  0\tevery selected check passed, or none was selected; also -test.list and -h\n"
    "  1\ta check failed or reported after it had ended, or a pattern does not compile\n"
    "  2\tbad options or environment variables, a report file that cannot be written, two\n"
    "   \tchecks of one name, a panic escaping a check, or -test.timeout passing\n"
    "  n\ta check called exit(n), n not 0\n"
    "  128+n\tsignal n ended the process (a shell's status), the running check reported first\n";

const Flag* findFlag(std::string_view name) {
  for (const Flag& f : kFlags)
    if (name == f.name) return &f;
  return nullptr;
}

// Builds a fresh result, so options stored before the bad argument are not handed back with the
// error.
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
  // Comes after the copy of the defaults, so the caller's own value for this option is replaced.
  parsed.options.parallel = defaultParallel();
  for (size_t i = 0; i < args.size(); i++) {
    std::string_view arg = args[i];
    // An empty argument and a lone "-" end the flags too. What follows is neither read nor
    // reported.
    if (arg.size() < 2 || arg[0] != '-') break;  // the first argument that is not a flag
    size_t dashes = arg[1] == '-' ? 2 : 1;
    if (dashes == 2 && arg.size() == 2) break;  // "--" ends the flags
    std::string_view name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=')
      return failure("bad flag syntax: " + std::string(arg));
    std::string_view value;
    // Only the first '=' separates, so "-test.run=a=b" gives the name test.run and the value a=b.
    size_t eq = name.find('=');
    bool hasValue = eq != std::string_view::npos;
    if (hasValue) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = findFlag(name);
    if (!flag) {
      // Checked after the table, so an entry named h or help would win. Help ends the parsing at
      // once: later arguments are not looked at, but an error in an earlier one has already been
      // returned.
      if (name == "h" || name == "help") {
        parsed.status = ParsedOptions::Status::Help;
        return parsed;
      }
      return failure("flag provided but not defined: -" + std::string(name));
    }
    // A boolean option never consumes the next argument. In "-test.v false" the option is set to
    // true, and "false" then ends the parsing as the first argument that is not a flag.
    if (!flag->placeholder) {
      if (!hasValue) value = "true";
      if (!flag->set(parsed.options, value))
        return failure("invalid boolean value " + text::Quote(value) + " for -" +
                       std::string(name) + ": " + flag->want);
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) return failure("flag needs an argument: -" + std::string(name));
      // The next argument is taken whatever it looks like: "-test.run -test.v" makes "-test.v" the
      // pattern. Advancing i keeps the loop from reading it again as a flag.
      value = args[++i];
    }
    if (!flag->set(parsed.options, value))
      return failure("invalid value " + text::Quote(value) + " for flag -" + std::string(name) +
                     ": " + flag->want);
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
    // An entry without defaultText and one that returns an empty string both leave the clause out,
    // which is how a boolean that is off goes unmentioned.
    if (std::string given = f.defaultText ? f.defaultText(defaults) : ""; !given.empty())
      out += " (default " + given + ")";
    out += '\n';
  }
  return out += kEnvironmentAndStatuses;
}

std::vector<std::string> RunLevels(std::string_view pattern) {
  std::vector<std::string> levels;
  if (pattern.empty()) return levels;
  // From here on there is at least one level, so back() is valid. A trailing slash leaves an empty
  // last level: "a/" gives {"a", ""}.
  levels.emplace_back();
  int brackets = 0, parens = 0;
  for (size_t i = 0; i < pattern.size(); i++) {
    const char c = pattern[i];
    // The backslash and the character after it are copied together, so an escaped bracket,
    // parenthesis or slash does not count below. A backslash at the very end has no partner and is
    // copied as an ordinary character.
    if (c == '\\' && i + 1 < pattern.size()) {
      levels.back() += pattern.substr(i, 2);
      i++;
      continue;
    }
    // Inside brackets only ']' matters, so brackets do not nest and parentheses there are plain
    // text. In "(a/b)/c" the first slash has parens at 1 and stays; the second splits, giving
    // "(a/b)" and "c".
    if (brackets > 0) {
      if (c == ']') brackets--;
    } else if (c == '[') {
      brackets++;
    } else if (c == '(') {
      // A parenthesis that is never closed keeps the rest of the pattern in one level. A stray ')'
      // is copied without taking the count below zero.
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

// Sums number-and-unit terms: "1h30m" is 3600000000000 + 1800000000000 = 5400000000000 ns. Units
// may come in any order and may repeat. out is written only on success.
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
  // One sign covers the whole sum. It is removed before the test for "0", so "-0" is accepted as
  // well.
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
  // 2^63, one more than the largest int64_t, because a negative duration may reach that magnitude.
  constexpr __int128 limit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) + 1;
  while (!text.empty()) {
    __int128 whole = 0;
    __int128 fraction = 0, scale = 1;
    size_t digits = 0;
    for (; !text.empty() && isDigit(text[0]); text.remove_prefix(1), digits++) {
      whole = whole * 10 + (text[0] - '0');
      // Testing after each digit keeps whole small enough that its product with the largest unit
      // fits in 128 bits, however long the number is.
      if (whole > limit) return false;
    }
    if (!text.empty() && text[0] == '.') {
      text.remove_prefix(1);
      for (; !text.empty() && isDigit(text[0]); text.remove_prefix(1), digits++) {
        // Stops at 18 decimal places, which bounds fraction times the unit. The loop still
        // consumes the further digits, so they are not mistaken for a unit.
        if (scale < static_cast<__int128>(1000000000000000000)) {  // further digits are noise
          fraction = fraction * 10 + (text[0] - '0');
          scale *= 10;
        }
      }
    }
    // One digit on either side of the point is enough: ".5s" and "5.s" pass, ".s" does not.
    if (digits == 0) return false;
    size_t unitLength = 0;
    // The unit runs to the next digit or point. A number without a unit gets an empty name, which
    // matches no entry, so "5" is refused; so is "1h-30m", whose first unit reads as "h-".
    while (unitLength < text.size() && text[unitLength] != '.' && !isDigit(text[unitLength]))
      unitLength++;
    std::string_view unitName = text.substr(0, unitLength);
    text.remove_prefix(unitLength);
    auto unit =
        std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.name == unitName; });
    if (unit == units.end()) return false;
    // For "1.5h" this is 1 * 3600000000000 + 5 * 3600000000000 / 10. Multiplying before dividing
    // keeps the precision; what is left below a nanosecond is cut off, so "0.5ns" adds 0.
    total += whole * unit->nanoseconds + fraction * unit->nanoseconds / scale;
    if (total > limit) return false;
  }
  // The magnitude 2^63 fits only with a minus sign.
  if (!negative && total == limit) return false;
  // Negating while still 128 bits wide reaches the smallest int64_t without overflow.
  out = dyn::Duration(static_cast<int64_t>(negative ? -total : total));
  return true;
}

}  // namespace harness
