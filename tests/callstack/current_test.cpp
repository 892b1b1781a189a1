#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "callstack/callstack.h"

namespace callstack_test {

// In no_debug_info.cpp, which is compiled without debug info.
std::vector<callstack::Frame> WalkWithoutDebugInfo();
// In minimal_debug_info.cpp, which is compiled with -g1.
std::vector<callstack::Frame> WalkWithMinimalDebugInfo(int* line);
// In comdat_first.cpp and comdat_second.cpp: each calls an inline function defined in both, on
// other lines, the first's copy of which the linker keeps.
callstack::Stack CaptureFromFirstUnit();
callstack::Stack CaptureFromSecondUnit();
extern const int kCaptureInBothUnitsLine;

// External linkage, as a check function has: its debug info carries the mangled name.
[[gnu::noinline]] std::vector<callstack::Frame> WalkSkipping(int skip) {
  std::vector<callstack::Frame> frames = callstack::Current(skip);
  asm volatile("" ::: "memory");  // keeps this frame: no tail call into Current
  return frames;
}

}  // namespace callstack_test

namespace {

using callstack::Frame;
using callstack::LastNamePart;
using callstack_test::WalkSkipping;

struct Walk {
  std::vector<Frame> frames;
  int line = 0;  // where Current was called
};

struct LambdaWalk {
  Walk inside;   // from the lambda's body
  int call = 0;  // where the enclosing function called the lambda
};

struct LambdaWalks {
  LambdaWalk inlined;
  LambdaWalk outlined;
};

[[gnu::noinline]] LambdaWalks walkFromLambdas() {
  LambdaWalks walks;
  auto inlined = [&walks]() __attribute__((always_inline)) {
    walks.inlined.inside.frames = callstack::Current();
    walks.inlined.inside.line = __LINE__ - 1;
  };
  auto outlined = [&walks]() __attribute__((noinline)) {
    walks.outlined.inside.frames = callstack::Current();
    walks.outlined.inside.line = __LINE__ - 1;
  };
  inlined();
  walks.inlined.call = __LINE__ - 1;
  outlined();
  walks.outlined.call = __LINE__ - 1;
  return walks;
}

// A check's own code, inlined into whatever calls it.
[[gnu::always_inline]] inline void walkInlined(Walk& walk) {
  walk.frames = callstack::Current();
  walk.line = __LINE__ - 1;
}

// A check's local helper: a lambda kept out of line, called from two places, with the check's code
// inlined into it. g++ writes its function's debug info inside the enclosing function's.
struct HelperWalk {
  Walk inside;     // from the code inlined into the helper
  int helper = 0;  // where the helper called that code
  int call = 0;    // where the enclosing function called the helper
};

[[gnu::noinline]] std::vector<HelperWalk> walkFromLocalHelper() {
  std::vector<HelperWalk> walks(2);
  int helperLine = 0;
  auto helper = [&helperLine](Walk & walk) __attribute__((noinline)) {
    walkInlined(walk);
    helperLine = __LINE__ - 1;
  };
  helper(walks[0].inside);
  walks[0].call = __LINE__ - 1;
  helper(walks[1].inside);
  walks[1].call = __LINE__ - 1;
  for (HelperWalk& walk : walks) walk.helper = helperLine;
  return walks;
}

[[gnu::noinline]] void walkOnThread(Walk* walk) {
  walk->frames = callstack::Current();
  walk->line = __LINE__ - 1;
}

Walk walkFromGeneratedCode();  // at the end of this file, under #line

TEST(CurrentTest, FirstFrameIsTheCaller) {
  const std::vector<Frame> frames = callstack::Current();
  const int line = __LINE__ - 1;

  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].file, __FILE__);
  EXPECT_EQ(frames[0].line, line);
  EXPECT_NE(frames[0].pc, 0u);
  EXPECT_EQ(frames[0].function,
            "(anonymous namespace)::CurrentTest_FirstFrameIsTheCaller_Test::TestBody()");
  // Innermost first, out to the program's entry.
  const auto main = std::find_if(frames.begin(), frames.end(),
                                 [](const Frame& frame) { return frame.function == "main"; });
  EXPECT_NE(main, frames.end());
  for (const Frame& frame : frames) {
    EXPECT_TRUE(frame.pc != 0 && frame.pc != UINTPTR_MAX) << "end-of-stack marker as a frame";
  }
}

TEST(CurrentTest, LambdaFramesShowLambdaAndEnclosingFunction) {
  const LambdaWalks walks = walkFromLambdas();
  for (const LambdaWalk* walk : {&walks.inlined, &walks.outlined}) {
    const std::vector<Frame>& frames = walk->inside.frames;
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].file, __FILE__);
    EXPECT_EQ(frames[0].line, walk->inside.line);
    EXPECT_EQ(LastNamePart(frames[0].function), "operator()") << frames[0].function;
    EXPECT_EQ(frames[1].file, __FILE__);
    EXPECT_EQ(frames[1].line, walk->call);
    EXPECT_EQ(LastNamePart(frames[1].function), "walkFromLambdas") << frames[1].function;
    EXPECT_EQ(LastNamePart(frames[2].function), "TestBody") << frames[2].function;
  }
  // A lambda called out of line is named in full from the symbol table (g++ spells the closure
  // "{lambda()#2}", clang "$_2"); the debug info names an inlined one just "operator()".
  const std::string& outlinedName = walks.outlined.inside.frames[0].function;
  EXPECT_TRUE(outlinedName.starts_with("(anonymous namespace)::walkFromLambdas()::"))
      << outlinedName;
  // An inlined call is a frame of its own at the same code address as its caller.
  EXPECT_EQ(walks.inlined.inside.frames[0].pc, walks.inlined.inside.frames[1].pc);
  EXPECT_NE(walks.outlined.inside.frames[0].pc, walks.outlined.inside.frames[1].pc);
}

TEST(CurrentTest, OutOfLineLambdaKeepsTheLineOfItsInlinedCall) {
  for (const HelperWalk& walk : walkFromLocalHelper()) {
    const std::vector<Frame>& frames = walk.inside.frames;
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0].line, walk.inside.line);
    EXPECT_EQ(LastNamePart(frames[0].function), "walkInlined") << frames[0].function;
    EXPECT_EQ(frames[1].file, __FILE__);
    EXPECT_EQ(frames[1].line, walk.helper);
    EXPECT_EQ(LastNamePart(frames[1].function), "operator()") << frames[1].function;
    EXPECT_TRUE(frames[1].function.starts_with("(anonymous namespace)::walkFromLocalHelper()::"))
        << frames[1].function;
    EXPECT_EQ(frames[2].line, walk.call);
    EXPECT_EQ(LastNamePart(frames[2].function), "walkFromLocalHelper") << frames[2].function;
    EXPECT_EQ(LastNamePart(frames[3].function), "TestBody") << frames[3].function;
  }
}

TEST(CurrentTest, SkipDropsInnermostFrames) {
  const std::vector<Frame> all = WalkSkipping(0);
  const std::vector<Frame> skipped = WalkSkipping(1);
  ASSERT_GE(all.size(), 2u);
  ASSERT_EQ(skipped.size(), all.size() - 1);
  EXPECT_EQ(all[0].function, "callstack_test::WalkSkipping(int)");
  EXPECT_EQ(skipped[0].function, all[1].function);
  EXPECT_EQ(skipped[0].file, all[1].file);
  EXPECT_EQ(LastNamePart(WalkSkipping(-3).at(0).function), "WalkSkipping");
  EXPECT_TRUE(WalkSkipping(1 << 30).empty());
}

TEST(CurrentTest, GeneratedCodeReportsAutogeneratedFile) {
  const Walk walk = walkFromGeneratedCode();
  ASSERT_GE(walk.frames.size(), 2u);
  EXPECT_EQ(walk.frames[0].file, "<autogenerated>");
  EXPECT_EQ(walk.frames[0].line, walk.line);
  EXPECT_EQ(LastNamePart(walk.frames[0].function), "walkFromGeneratedCode");
  EXPECT_EQ(walk.frames[1].file, __FILE__);
}

TEST(CurrentTest, FrameWithoutDebugInfoKeepsItsSymbol) {
  const std::vector<Frame> frames = callstack_test::WalkWithoutDebugInfo();
  const int line = __LINE__ - 1;
  ASSERT_GE(frames.size(), 2u);
  EXPECT_NE(frames[0].pc, 0u);
  EXPECT_EQ(frames[0].file, "");
  EXPECT_EQ(frames[0].line, 0);
  EXPECT_EQ(frames[0].function, "callstack_test::WalkWithoutDebugInfo()");
  EXPECT_EQ(frames[1].file, __FILE__);
  EXPECT_EQ(frames[1].line, line);
}

TEST(CurrentTest, MinimalDebugInfoGivesFileLineAndFunction) {
  int inner = 0;
  const std::vector<Frame> frames = callstack_test::WalkWithMinimalDebugInfo(&inner);
  const int line = __LINE__ - 1;
  ASSERT_GE(frames.size(), 2u);
  EXPECT_TRUE(frames[0].file.ends_with("minimal_debug_info.cpp")) << frames[0].file;
  EXPECT_EQ(frames[0].line, inner);
  EXPECT_EQ(frames[0].function, "callstack_test::WalkWithMinimalDebugInfo(int*)");
  EXPECT_EQ(frames[1].file, __FILE__);
  EXPECT_EQ(frames[1].line, line);
}

// Both units' debug info claims the kept copy of the inline function: the first unit's describes
// it.
TEST(CurrentTest, CodeThatUnitsShareIsReadFromTheFirstUnit) {
  for (const callstack::Stack& stack :
       {callstack_test::CaptureFromFirstUnit(), callstack_test::CaptureFromSecondUnit()}) {
    const std::vector<Frame> frames = callstack::Resolve(stack);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(frames[0].file.ends_with("/comdat_first.cpp")) << frames[0].file;
    EXPECT_EQ(frames[0].line, callstack_test::kCaptureInBothUnitsLine);
    EXPECT_EQ(LastNamePart(frames[0].function), "CaptureInBothUnits") << frames[0].function;
  }
}

// A walk that stops early sees the same frames as the whole walk, up to where it stopped; a
// captured stack resolved later gives what Current gives at the same point.
TEST(CurrentTest, WalkStopsWhereTheVisitorSays) {
  const std::vector<Frame> all = callstack::Current();
  std::vector<Frame> some;
  auto visit = [&some](const Frame& frame) {
    some.push_back(frame);
    return some.size() < 2;
  };
  callstack::Walk(callstack::FrameVisitor(visit));
  ASSERT_EQ(some.size(), 2u);
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(some[0].file, all[0].file);
  EXPECT_EQ(some[0].function, all[0].function);
  EXPECT_EQ(some[1], all[1]);

  const callstack::Stack captured = callstack::CaptureStack();
  const int line = __LINE__ - 1;
  const std::vector<Frame> resolved = callstack::Resolve(captured);
  ASSERT_FALSE(resolved.empty());
  EXPECT_EQ(resolved[0].file, __FILE__);
  EXPECT_EQ(resolved[0].line, line);
  EXPECT_EQ(resolved[0].function, all[0].function);
  EXPECT_EQ(callstack::Resolve(callstack::Stack{captured.pcs, 1}).at(0), resolved.at(1));
}

TEST(CurrentTest, WalksEachThreadsOwnStack) {
  constexpr int kThreads = 4;
  std::vector<Walk> walks(kThreads);
  std::vector<std::thread> threads;
  for (Walk& walk : walks) threads.emplace_back(walkOnThread, &walk);
  for (std::thread& thread : threads) thread.join();

  for (const Walk& walk : walks) {
    ASSERT_FALSE(walk.frames.empty());
    EXPECT_EQ(walk.frames[0].file, __FILE__);
    EXPECT_EQ(walk.frames[0].line, walk.line);
    EXPECT_EQ(LastNamePart(walk.frames[0].function), "walkOnThread");
    for (const Frame& frame : walk.frames) {
      EXPECT_NE(LastNamePart(frame.function), "TestBody") << "walked the starting thread";
    }
  }
}

}  // namespace

// Last in the file: every line from here on claims to be code the build generated.
#line 1 "<autogenerated>"
namespace {

[[gnu::noinline]] Walk walkFromGeneratedCode() {
  Walk walk;
  walk.frames = callstack::Current();
  walk.line = __LINE__ - 1;
  return walk;
}

}  // namespace
