/*
 * Feeds argument lists and pattern or duration texts straight to the harness's parsers and
 * compares what comes back, without running a check. Option tests go through ParseOptions, whose
 * result carries a status, a message and the options, so a test looks at the status before it
 * trusts the values. Usage is compared piece by piece with the help text that the same options
 * should produce. RunLevels and ParseDuration are tested on their own with tables of input and
 * expected result. The tests share no state, so they can run in any order.
 */
#include "harness/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using harness::Options;
using harness::ParsedOptions;

// Passes no starting options, so results show the built-in defaults. The list holds arguments
// only: the program name is not part of it.
ParsedOptions parse(const std::vector<std::string>& args) { return harness::ParseOptions(args); }

// The parallel limit is held only to a lower bound of 1, while the other defaults are exact. A
// timeout of 0 means no limit, since only a positive one sets it.
TEST(ParseOptions, DefaultsWithoutArguments) {
  ParsedOptions p = parse({});
  ASSERT_EQ(p.status, ParsedOptions::Status::Ok);
  EXPECT_EQ(p.options.run, "");
  EXPECT_FALSE(p.options.verbose);
  EXPECT_EQ(p.options.count, 1u);
  EXPECT_EQ(p.options.timeout.Nanoseconds(), 0);
  EXPECT_TRUE(p.options.cpu.empty());
  EXPECT_GE(p.options.parallel, 1);
}

// Each row must give the same three values. One or two dashes are equal, and a value may follow an
// equals sign or come as the next argument. The fourth row gives -test.v twice and the later value
// wins. Parsing stops at "--" or at the first positional argument, so the trailing -test.count=9
// must leave the count at 3.
TEST(ParseOptions, AcceptsEveryWayOfGivingAValue) {
  const std::vector<std::vector<std::string>> spellings = {
      {"-test.run=Equal", "-test.v", "-test.count=3"},
      {"-test.run", "Equal", "-test.v=true", "-test.count", "3"},
      {"--test.run=Equal", "--test.v", "--test.count", "3"},
      {"-test.v=false", "-test.v=1", "-test.run=Equal", "-test.count=3", "--", "-test.count=9"},
      {"-test.run=Equal", "-test.v", "-test.count=3", "positional", "-test.count=9"},
  };
  for (const auto& args : spellings) {
    ParsedOptions p = parse(args);
    ASSERT_EQ(p.status, ParsedOptions::Status::Ok) << p.message;
    EXPECT_EQ(p.options.run, "Equal");
    EXPECT_TRUE(p.options.verbose);
    EXPECT_EQ(p.options.count, 3u);
  }
}

// Covers an option that takes no value, a list and a duration: 1m30s is 60 + 30 = 90 seconds, and
// 1,2,4 keeps its order. An equals sign with nothing after it is accepted for -test.run, whereas
// -test.count and -test.junit refuse it below.
TEST(ParseOptions, ReadsTheOtherOptions) {
  ParsedOptions p = parse({"-test.short", "-test.list=Wrapper", "-test.bench=.", "-test.cpu=1,2,4",
                           "-test.parallel=3", "-test.timeout=1m30s", "-test.run="});
  ASSERT_EQ(p.status, ParsedOptions::Status::Ok) << p.message;
  EXPECT_TRUE(p.options.shortMode);
  EXPECT_EQ(p.options.list, "Wrapper");
  EXPECT_EQ(p.options.bench, ".");
  EXPECT_EQ(p.options.cpu, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(p.options.parallel, 3);
  EXPECT_EQ(p.options.timeout, 90 * dyn::Second);
  EXPECT_EQ(p.options.run, "");
}

// A seed may be negative, and -42 must not be taken for another option. The seed is optional apart
// from the switch, so a run can tell "shuffle with this seed" from "shuffle with a seed of your
// own".
TEST(ParseOptions, ReadsTheReportsAndTheShuffle) {
  ParsedOptions p = parse({"-test.json", "-test.junit", "out/report.xml", "-test.shuffle=-42"});
  ASSERT_EQ(p.status, ParsedOptions::Status::Ok) << p.message;
  EXPECT_TRUE(p.options.json);
  EXPECT_EQ(p.options.junit, "out/report.xml");
  EXPECT_TRUE(p.options.shuffle);
  EXPECT_EQ(p.options.shuffleSeed, -42);

  // The last of several -test.shuffle wins, "on" leaving the seed to the run.
  p = parse({"-test.shuffle=7", "-test.shuffle", "on"});
  // The earlier 7 has to be dropped here: if it stayed, "on" would silently repeat the order of
  // seed 7.
  EXPECT_TRUE(p.options.shuffle);
  EXPECT_EQ(p.options.shuffleSeed, std::nullopt);
  p = parse({"-test.shuffle=7", "-test.shuffle=off"});
  // Turning the shuffle off clears the seed as well as the switch.
  EXPECT_FALSE(p.options.shuffle);
  EXPECT_EQ(p.options.shuffleSeed, std::nullopt);
}

// Help is a status of its own, neither Ok nor Error, and is recognised after another valid option.
TEST(ParseOptions, AsksForHelp) {
  for (const char* h : {"-h", "-help", "--help"})
    EXPECT_EQ(parse({"-test.v", h}).status, ParsedOptions::Status::Help) << h;
}

// A list of arguments that must be refused, with the whole message expected. The usage text that a
// run prints after it is not part of the message.
struct BadArguments {
  std::vector<std::string> args;
  std::string message;
};

// Messages are compared in full because users read them: changing a wording in the parser means
// changing it here. Unknown names, bad values, missing values and malformed dashes each have their
// own form, and boolean options word theirs differently from the rest.
TEST(ParseOptions, RejectsBadArguments) {
  const std::string kWantCount = "want a number of times, 0 or more";
  const std::string kWantDuration =
      "want a duration with a unit, such as 5s, 1m or 1h30m (units ns, us, \u00b5s, ms, s, m, h)";
  // Some rows mark a boundary. -test.verbose is not taken as -test.v with something extra, ON
  // shows that the shuffle words are case-sensitive, and a parallel limit of 0 is refused although
  // a count of 0 is allowed.
  const BadArguments cases[] = {
      {{"-x"}, "flag provided but not defined: -x"},
      {{"-test.verbose"}, "flag provided but not defined: -test.verbose"},
      {{"-test.count=abc"}, "invalid value \"abc\" for flag -test.count: " + kWantCount},
      {{"-test.count=-1"}, "invalid value \"-1\" for flag -test.count: " + kWantCount},
      {{"-test.count="}, "invalid value \"\" for flag -test.count: " + kWantCount},
      {{"-test.parallel=0"}, "invalid value \"0\" for flag -test.parallel: want a positive number"},
      {{"-test.cpu=1,x"},
       "invalid value \"1,x\" for flag -test.cpu: want a comma-separated list of positive "
       "numbers"},
      {{"-test.timeout", "5"}, "invalid value \"5\" for flag -test.timeout: " + kWantDuration},
      {{"-test.timeout=1x"}, "invalid value \"1x\" for flag -test.timeout: " + kWantDuration},
      {{"-test.v=yes"}, "invalid boolean value \"yes\" for -test.v: want true or false"},
      {{"-test.junit="}, "invalid value \"\" for flag -test.junit: want a file name"},
      {{"-test.shuffle=ON"},
       "invalid value \"ON\" for flag -test.shuffle: want off, on or a seed number"},
      {{"-test.json=no"}, "invalid boolean value \"no\" for -test.json: want true or false"},
      {{"-test.color=yes"},
       "invalid value \"yes\" for flag -test.color: want auto, always or never"},
      {{"-test.run"}, "flag needs an argument: -test.run"},
      {{"---test.v"}, "bad flag syntax: ---test.v"},
      {{"-=x"}, "bad flag syntax: -=x"},
  };
  for (const BadArguments& c : cases) {
    ParsedOptions p = parse(c.args);
    // The first argument names the failing row, which is enough since each row starts with a
    // different one.
    EXPECT_EQ(p.status, ParsedOptions::Status::Error) << c.args[0];
    EXPECT_EQ(p.message, c.message);
  }
}

// Entries are searched for one at a time, so a new option does not break this test, but a changed
// text does.
TEST(Usage, ListsEveryOptionWithItsText) {
  std::string usage = harness::Usage("./assert_test");
  EXPECT_EQ(usage.rfind("Usage of ./assert_test:\n", 0), 0u) << usage;
  // Each entry ends in its newline, which also proves that nothing follows the text. An unexpected
  // "(default ...)" after the text of -test.v would therefore fail here.
  for (const char* entry : {
           "  -test.run regexp\n    \tregular expression to select tests and examples to run\n",
           "  -test.v\n    \tverbose: print additional output\n",
           "  -test.count n\n    \trun tests and benchmarks n times (default 1)\n",
           "  -test.timeout d\n    \tif positive, sets an aggregate time limit for all tests: a "
           "duration with a unit, such as 30s, 5m or 1h30m\n",
           "  -test.short\n    \ttell checks to save time: harness::Short() returns true for the "
           "checks to read\n",
           "  -test.color when\n    \tcolour the results and diffs on standard output: auto (on a "
           "terminal, unless NO_COLOR is set), always or never (default \"never\")\n",
           "  -test.list regexp\n    \tlist tests, examples, and benchmarks matching the regular "
           "expression\n",
           "  -test.json\n    \tprint the run as JSON events on standard output, one object per "
           "line\n",
           "  -test.junit file\n    \twrite a JUnit XML report of the run to file\n",
           "  -test.shuffle seed\n    \trun the checks in random order: off, on (a seed from the "
           "clock) or a seed number (default \"off\")\n",
       })
    EXPECT_NE(usage.find(entry), std::string::npos) << entry;
  // A missing -test.bench fails too: find would return npos, which is larger than any position.
  EXPECT_LT(usage.find("-test.bench"), usage.find("-test.v\n"));  // sorted by name
  // After the options, what else a run reads and how it ends.
  size_t environment = usage.find("\nEnvironment:\n");
  // Stops the test when the heading is missing, because the searches below start from this
  // position.
  ASSERT_NE(environment, std::string::npos) << usage;
  EXPECT_GT(environment, usage.find("-test.v\n"));
  // Searching from the heading onwards proves that the variable is listed under it, not merely
  // mentioned in an option's text.
  for (const char* variable : {"  TEST_TOTAL_SHARDS, TEST_SHARD_INDEX\n",
                               "  TEST_SHARD_STATUS_FILE\n", "  XML_OUTPUT_FILE\n", "  NO_COLOR\n"})
    EXPECT_NE(usage.find(variable, environment), std::string::npos) << variable;
  size_t statuses = usage.find("\nExit status:\n", environment);
  ASSERT_NE(statuses, std::string::npos) << usage;
  // The newline and two spaces before the digit, and the tab after it, tie the match to the start
  // of a status line.
  for (const char* status : {"\n  0\t", "\n  1\t", "\n  2\t"})
    EXPECT_NE(usage.find(status, statuses), std::string::npos) << status;
}

// The help shows the defaults of the program at hand. With the option off its text ends the line;
// with it on, " (default true)" comes between the text and the newline.
TEST(Usage, ShowsABooleanOptionTheProgramTurnsOn) {
  const std::string entry =
      "  -test.continueonpanic\n    \twhen a check panics, fail only that check and run the "
      "next; exit with status 2 at the end";
  harness::Options on;
  on.continueOnPanic = true;
  EXPECT_NE(harness::Usage("prog").find(entry + "\n"), std::string::npos);
  EXPECT_NE(harness::Usage("prog", on).find(entry + " (default true)\n"), std::string::npos);
}

// The second argument of ParseOptions is where parsing starts, and arguments override it. An
// untouched option keeps the program's value, an explicit false or never beats it, and a call
// without that argument still gets the built-in defaults.
TEST(ParseOptions, StartsFromTheProgramsDefaults) {
  harness::Options on;
  on.continueOnPanic = true;
  on.color = harness::Color::Auto;
  std::vector<std::string> none, off = {"-test.continueonpanic=false", "-test.color", "never"};
  EXPECT_TRUE(harness::ParseOptions(none, on).options.continueOnPanic);
  EXPECT_EQ(harness::ParseOptions(none, on).options.color, harness::Color::Auto);
  EXPECT_FALSE(harness::ParseOptions(off, on).options.continueOnPanic);
  EXPECT_EQ(harness::ParseOptions(off, on).options.color, harness::Color::Never);
  EXPECT_FALSE(harness::ParseOptions(none).options.continueOnPanic);
  EXPECT_EQ(harness::ParseOptions(none).options.color, harness::Color::Never);
  // Usage must take the same starting options, or the help would promise a default the run doesn't
  // use.
  EXPECT_NE(harness::Usage("prog", on).find("always or never (default \"auto\")\n"),
            std::string::npos);
}

// The three words map to three distinct values. Each row uses a fresh parse, so a word that was
// ignored would leave the default and fail for auto and always.
TEST(ParseOptions, ReadsEveryColorChoice) {
  const std::pair<const char*, harness::Color> cases[] = {{"auto", harness::Color::Auto},
                                                          {"always", harness::Color::Always},
                                                          {"never", harness::Color::Never}};
  for (const auto& [text, color] : cases) {
    ParsedOptions p = parse({std::string("-test.color=") + text});
    ASSERT_EQ(p.status, ParsedOptions::Status::Ok) << p.message;
    EXPECT_EQ(p.options.color, color) << text;
  }
}

// Both options are tried in both directions: from true with an explicit false, then from the
// built-in defaults by their bare names.
TEST(ParseOptions, TurnsOffWhatHarnessMainTurnsOn) {
  harness::Options on;
  on.sourceLines = on.summary = true;
  std::vector<std::string> off = {"-test.sourcelines=false", "-test.summary=false"};
  harness::Options parsed = harness::ParseOptions(off, on).options;
  EXPECT_FALSE(parsed.sourceLines);
  EXPECT_FALSE(parsed.summary);
  parsed =
      harness::ParseOptions(std::vector<std::string>{"-test.sourcelines", "-test.summary"}).options;
  EXPECT_TRUE(parsed.sourceLines);
  EXPECT_TRUE(parsed.summary);
}

// A slash splits only at the top level. In (a/b)|c/d the first slash is inside parentheses and
// stays, so the levels are (a/b)|c and d. Brackets protect a slash the same way, and an escaped
// slash keeps its backslash in the level. Doubled or trailing slashes give empty levels, while an
// empty pattern gives no levels at all.
TEST(RunLevels, SplitsAtSlashesOutsideBracketsParenthesesAndEscapes) {
  const struct {
    std::string pattern;
    std::vector<std::string> levels;
  } cases[] = {
      {"", {}},
      {"TestParse", {"TestParse"}},
      {"TestParse/hex", {"TestParse", "hex"}},
      {"A//c", {"A", "", "c"}},
      {"A/", {"A", ""}},
      {"Test[/]x/y", {"Test[/]x", "y"}},
      {"(a/b)|c/d", {"(a/b)|c", "d"}},
      {"a\\/b/c", {"a\\/b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(harness::RunLevels(c.pattern), c.levels) << c.pattern;
}

// A duration text and the exact number of nanoseconds it stands for.
struct DurationCase {
  std::string text;
  int64_t nanoseconds;
};

// Units add up: 1h30m is 3600 + 1800 = 5400 seconds. Digits may be missing on one side of the
// point, and only zero may go without a unit. Microseconds can be written with u, the micro sign
// or the Greek letter mu. The last two rows are the ends of the int64 range; the negative end is
// one larger in magnitude, so a parser that builds a positive int64 and then negates it would lose
// it.
TEST(ParseDuration, ReadsUnitsFractionsAndSigns) {
  const DurationCase cases[] = {
      {"0", 0},
      {"-0", 0},
      {"30s", 30'000'000'000},
      {"10m", 600'000'000'000},
      {"1h30m", 5'400'000'000'000},
      {"1.5s", 1'500'000'000},
      {".5s", 500'000'000},
      {"3.s", 3'000'000'000},
      {"-2ms", -2'000'000},
      {"+7us", 7'000},
      {"7\u00b5s", 7'000},
      {"7\u03bcs", 7'000},
      {"12ns", 12},
      {"1h2m3s4ms5us6ns", 3'723'004'005'006},
      {"2562047h47m16.854775807s", INT64_MAX},
      {"-2562047h47m16.854775808s", INT64_MIN},
  };
  for (const DurationCase& c : cases) {
    dyn::Duration d;
    ASSERT_TRUE(harness::ParseDuration(c.text, d)) << c.text;
    EXPECT_EQ(d.Nanoseconds(), c.nanoseconds) << c.text;
  }
}

// Just beyond what is accepted: a number other than zero without a unit, a second point, a sign
// before a later part, a unit or sign without digits. The long row is one nanosecond above
// INT64_MAX and must be refused rather than wrap around. Only the return value is checked, not
// what d holds afterwards.
TEST(ParseDuration, RejectsWhatIsNoDuration) {
  for (const char* text :
       {"", "s", "10", "1x", "1.2.3s", "-", ".s", "1h-2m", "2562047h47m16.854775808s", "abc"}) {
    dyn::Duration d;
    EXPECT_FALSE(harness::ParseDuration(text, d)) << text;
  }
}

}  // namespace
