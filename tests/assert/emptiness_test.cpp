// Nil, emptiness, length and zero: the inspection functions and the assertions over them.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "assert/internal/package.h"
#include "dyn/register.h"
#include "recording_t.h"
#include "selfcheck/check_fixtures.h"

namespace asserttest {

// An error type for the isNil table, which wraps a null MyError pointer in a dyn::Error and
// expects the result to count as nil, though the error itself has content.
struct MyError {
  std::string msg;
  std::string Error() const { return msg; }
};
DYN_STRUCT(MyError, "asserttest", msg);

// A struct without fields has just one value, which is its zero value. The tables expect it to be
// neither nil nor empty and to have no length, while Zero holds for it.
struct Empty {};
DYN_STRUCT(Empty, "asserttest");

// struct { x int }
struct IntX {
  int x;
};
DYN_STRUCT(IntX, "", x);

// A named numeric type other than a duration.
enum class Level : int {};
// Level{} equals 0, yet the tables expect isEmpty to refuse it: among numbers only the plain types
// count as empty at zero. dyn::Duration(0) is treated the same way.
DYN_NAMED(Level, "asserttest", int);

}  // namespace asserttest

namespace {

using asserttest::failureText;
using asserttest::indented;
using asserttest::messages;
using asserttest::RecordingT;
using asserttest::reportedText;
using dyn::Value;

// Gives a dyn::Func something to point to, so that it is not nil. It is not called by the tests
// here.
void nothing() {}

// The meaning of want depends on the test that reads it: the answer of isNil or of isEmpty, or the
// verdict of Empty, with NotEmpty then expected to give the opposite.
struct Case {
  const char* name;
  Value value;
  bool want;
};

// A channel of capacity `cap` with `held` elements waiting.
dyn::Chan<int> channel(int cap, int held) {
  // Nothing receives from the channel while it is filled, so held must not exceed cap. The tests
  // use channel(2, 0), channel(1, 1) and channel(5, 3).
  auto c = dyn::MakeChan<int>(cap);
  for (int i = 0; i < held; i++) c.Send(i);
  return c;
}

// Nil is not the same as empty: a default dyn::Slice is nil, while a slice made with length 0 is
// not. A null void* does not count as nil either, unlike a null int*.
TEST(IsNil, Table) {
  // Only the address is used, for a pointer that is not nil.
  int x = 1;
  const Case cases[] = {
      {"absent", Value(), true},
      {"nil pointer", static_cast<int*>(nullptr), true},
      {"nil map", dyn::Map<int, int>(), true},
      {"nil slice", dyn::Slice<int>(), true},
      {"nil chan", dyn::Chan<int>(), true},
      {"nil func", dyn::Func<void()>(), true},
      {"error with nil content", dyn::Error(Value(static_cast<asserttest::MyError*>(nullptr))),
       true},
      {"pointer to a value", &x, false},
      {"0", 0, false},
      {"empty text", "", false},
      {"struct", asserttest::Empty{}, false},
      {"empty slice", dyn::Slice<int>::Make(0), false},
      {"null untyped pointer", static_cast<void*>(nullptr), false},
  };
  for (const auto& c : cases) EXPECT_EQ(assert::isNil(c.value), c.want) << c.name;
}

// Fixes both the contents and the order of numericZeros, by the type name of each entry.
TEST(NumericZeros, TwelvePlainTypesInOrder) {
  const char* names[] = {"int",   "int8",   "int16",  "int32",  "int64",   "uint",
                         "uint8", "uint16", "uint32", "uint64", "float32", "float64"};
  // Has to stop the test on a mismatch, because the loop below uses the positions of names to
  // index numericZeros and would read past the end of a shorter table.
  ASSERT_EQ(assert::numericZeros.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); i++) {
    EXPECT_EQ(assert::numericZeros[i].Type()->String(), names[i]);
    // Ties the list to isEmpty: each plain numeric zero in it must count as empty.
    EXPECT_TRUE(assert::isEmpty(assert::numericZeros[i])) << names[i];
  }
}

TEST(IsEmpty, Table) {
  // Left at its default, the zero time. The table takes its address and also holds it directly,
  // and the two give different answers.
  dyn::Time zeroTime;
  // One second after the Unix epoch, so a pointer to it is a pointer to a time that is not zero.
  dyn::Time someTime = dyn::Time::FromUnix(1, 0);
  std::string blank;
  // Emptiness follows the kind of value. Text, slices and maps are empty without elements, a
  // channel when nothing waits in it whatever its capacity, and null pointers too. A pointer that
  // is not null is empty only where it leads to the zero time; one to an empty text is not. Arrays
  // are not empty even with no elements, nor are a nil function, uintptr 0 and complex 0.
  const Case cases[] = {
      {"empty text", "", true},
      {"absent", Value(), true},
      {"empty slice", std::vector<std::string>{}, true},
      {"nil slice", dyn::Slice<int>(), true},
      {"0", 0, true},
      {"int32 0", dyn::Int32(0), true},
      {"int64 0", int64_t{0}, true},
      {"uint8 0", uint8_t{0}, true},
      {"false", false, true},
      {"empty map", std::map<std::string, int>{}, true},
      {"nil map", dyn::Map<int, int>(), true},
      {"pointer to the zero time", &zeroTime, true},
      {"unbuffered chan", dyn::MakeChan<int>(), true},
      {"buffered chan, nothing waiting", channel(2, 0), true},
      {"nil pointer to text", static_cast<std::string*>(nullptr), true},
      {"nil pointer to time", static_cast<dyn::Time*>(nullptr), true},
      {"float64 -0", -0.0, true},
      {"float32 -0", -0.0f, true},
      {"text", "something", false},
      {"error", dyn::NewError("something"), false},
      {"slice with a text", std::vector<std::string>{"something"}, false},
      {"1", 1, false},
      {"true", true, false},
      {"map with an entry", std::map<std::string, int>{{"a", 1}}, false},
      {"chan holding one", channel(1, 1), false},
      {"zero duration", dyn::Duration(0), false},
      {"named numeric zero", asserttest::Level{}, false},
      {"uintptr 0", dyn::Uintptr(0), false},
      {"complex 0", std::complex<double>(0), false},
      {"array of no elements", std::array<int, 0>{}, false},
      {"array of zeros", std::array<int, 2>{}, false},
      {"zero time held directly", zeroTime, false},
      {"pointer to another time", &someTime, false},
      {"pointer to an empty text", &blank, false},
      {"nil func", dyn::Func<void()>(), false},
      {"NaN", std::nan(""), false},
      {"struct", asserttest::Empty{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(assert::isEmpty(c.value), c.want) << c.name;
}

// A refused value reports length 0, the same number as an empty container, so callers have to read
// ok before they trust the length.
TEST(GetLen, Table) {
  struct LenCase {
    const char* name;
    Value value;
    bool ok;
    int length;
  };
  // A channel is measured by what waits in it, so channel(5, 3) gives 3 and not its capacity 5.
  // Text is counted in bytes, so one two-byte character gives 2. A pointer to an array is not
  // followed and has no length.
  const LenCase cases[] = {
      {"absent", Value(), false, 0},
      {"0", 0, false, 0},
      {"true", true, false, 0},
      {"false", false, false, 0},
      {"rune", U'A', false, 0},
      {"empty struct", asserttest::Empty{}, false, 0},
      {"pointer to an array", static_cast<std::array<int, 3>*>(nullptr), false, 0},
      {"slice", std::vector<int>{1, 2, 3}, true, 3},
      {"array", std::array<int, 3>{1, 2, 3}, true, 3},
      {"text", "ABC", true, 3},
      {"map", std::map<int, int>{{1, 1}, {2, 2}, {3, 3}}, true, 3},
      {"chan", channel(5, 3), true, 3},
      {"empty slice", std::vector<int>{}, true, 0},
      {"empty map", std::map<int, int>{}, true, 0},
      {"unbuffered chan", dyn::MakeChan<int>(), true, 0},
      {"nil slice", dyn::Slice<int>(), true, 0},
      {"nil map", dyn::Map<int, int>(), true, 0},
      {"nil chan", dyn::Chan<int>(), true, 0},
      {"two-byte character", "\xc3\xa9", true, 2},
  };
  for (const auto& c : cases) {
    auto [ok, length] = assert::getLen(c.value);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
}

TEST(GetLen, ANoLengthAnswerRunsNoGuardOfTheCaller) {
  // Written only by the guard. It stays false if getLen answers for 5 and for the absent value
  // without a panic the guard could see.
  bool guardSawPanic = false;
  dyn::RunWithGuard([&](dyn::Recovery& r) { guardSawPanic = r.Panicking(); },
                    [] {
                      assert::getLen(5);
                      assert::getLen(Value());
                    });
  EXPECT_FALSE(guardSawPanic);
}

TEST(NilAssertions, VerdictsAndTexts) {
  // One recorder serves the three passing calls, so a single check afterwards shows that none of
  // them reported.
  RecordingT t;
  EXPECT_TRUE(assert::NotNil(t, dyn::New(assert::A{})));
  EXPECT_TRUE(assert::Nil(t, Value()));
  EXPECT_TRUE(assert::Nil(t, static_cast<asserttest::Empty*>(nullptr)));
  EXPECT_TRUE(t.reports.empty());

  // The absent value and a null pointer that has a type must be refused alike, and with the same
  // text.
  for (const Value& v : {Value(), Value(static_cast<asserttest::Empty*>(nullptr))}) {
    RecordingT notNil;
    EXPECT_FALSE(assert::NotNil(notNil, v));
    EXPECT_TRUE(reportedText(notNil, "Expected value not to be nil."));
  }

  RecordingT nil;
  // The text shows the pointed-to record with type and field names behind an ampersand, not an
  // address, so it can be compared exactly.
  EXPECT_FALSE(assert::Nil(nil, dyn::New(assert::A{"g", "h"})));
  EXPECT_TRUE(reportedText(nil, "Expected nil, but got: &assert.A{Name:\"g\", Value:\"h\"}"));
}

// Covers both verdicts for several kinds of value, then pins the failure text of each assertion.
TEST(EmptyAssertions, OppositeVerdictsAndTexts) {
  const Case cases[] = {
      {"empty text", "", true},
      {"absent", Value(), true},
      {"empty slice of texts", std::vector<std::string>{}, true},
      {"0", 0, true},
      {"false", false, true},
      {"unbuffered chan", dyn::MakeChan<int>(), true},
      {"text", "something", false},
      {"error", dyn::NewError("something"), false},
      {"slice with a text", std::vector<std::string>{"something"}, false},
      {"1", 1, false},
      {"chan holding one", channel(1, 1), false},
  };
  for (const auto& c : cases) {
    RecordingT empty, notEmpty;
    EXPECT_EQ(assert::Empty(empty, c.value), c.want) << c.name;
    EXPECT_EQ(assert::NotEmpty(notEmpty, c.value), !c.want) << c.name;
    // Opposite verdicts mean one failure per row, and that failure must leave one report: for 0,
    // Empty adds none and NotEmpty adds one.
    EXPECT_EQ(empty.reports.size() + notEmpty.reports.size(), 1u) << c.name;
  }
  RecordingT empty;
  // The value appears in its plain form, [something], without quotes or type.
  assert::Empty(empty, std::vector<std::string>{"something"});
  EXPECT_TRUE(reportedText(empty, "Should be empty, but was [something]"));
  RecordingT notEmpty;
  assert::NotEmpty(notEmpty, 0);
  EXPECT_TRUE(reportedText(notEmpty, "Should NOT be empty, but was 0"));
}

// Memory of `size` bytes that read as zeros and cost nothing until written: enough to view a text
// or array longer than the int range.
class ZeroPages {
 public:
  // Maps private anonymous pages for reading only, so a write through the pointer would fault.
  // MAP_NORESERVE asks the system not to set aside swap for the whole size. The constructor does
  // not report a failure itself; callers check ok() before they use data().
  explicit ZeroPages(size_t size)
      : size_(size),
        data_(mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~ZeroPages() {
    // After a failed mmap data_ holds MAP_FAILED, which is no mapping and must not be handed to
    // munmap.
    if (ok()) munmap(data_, size_);
  }
  bool ok() const { return data_ != MAP_FAILED; }
  // Valid only while this object lives, since the destructor unmaps the pages.
  const char* data() const { return static_cast<const char*>(data_); }

 private:
  size_t size_;
  void* data_;
};

// A text longer than the int range. (Len's report of such a text would hold all its bytes, so
// Len itself is left to the 64-bit comparison with what getLen gives.)
TEST(GetLen, CountsBeyondTheIntRange) {
  // Equals 4294967301. If the length were cut to 32 bits it would come out as 5, so the extra 5
  // makes such a loss show up as a wrong number rather than as an empty text.
  constexpr int64_t kHugeLength = (int64_t{1} << 32) + 5;
  ZeroPages pages(kHugeLength);
  // The view below must not be built over a failed mapping, so the test stops here if there is
  // none.
  ASSERT_TRUE(pages.ok());
  const std::string_view text(pages.data(), kHugeLength);
  // Borrow views the pages instead of copying more than 4 GiB. The pages outlive the call, as they
  // are declared first.
  auto [ok, length] = assert::getLen(Value::Borrow(text));
  EXPECT_TRUE(ok);
  EXPECT_EQ(length, kHugeLength);
}

TEST(Len, CouldNotBeAppliedEvenForLengthZero) {
  // None of these has a length, and getLen gives 0 for such values. Asking for length 0 therefore
  // checks that Len looks at ok and does not take that 0 for a match.
  const Value cases[] = {Value(), 0, true, false, U'A', asserttest::Empty{}};
  for (const Value& v : cases) {
    RecordingT t;
    EXPECT_FALSE(assert::Len(t, v, 0)) << dyn::Sprintf("%#v", v);
    // Guards the access to reports[0] in the next check.
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_NE(failureText(t.reports[0]).find("could not be applied builtin len()"),
              std::string::npos);
  }
  RecordingT t;
  assert::Len(t, 0, 0);
  EXPECT_TRUE(reportedText(t, "\"%!s(int=0)\" could not be applied builtin len()"));
}

// Each row is tried with its true length, with a wrong one and with a negative one.
TEST(Len, HoldsForTheLengthAndReportsBothNumbers) {
  struct LenCase {
    const char* name;
    Value value;
    int length;
    // Off by one, in some rows above the true length and in others below it, so a comparison in
    // one direction only would be noticed.
    int wrong;
  };
  const LenCase cases[] = {
      {"slice", std::vector<int>{1, 2, 3}, 3, 4},
      {"array", std::array<int, 3>{1, 2, 3}, 3, 2},
      {"text", "ABC", 3, 2},
      {"map", std::map<int, int>{{1, 1}, {2, 2}, {3, 3}}, 3, 4},
      {"chan", channel(5, 3), 3, 2},
      {"empty slice", std::vector<int>{}, 0, 1},
      {"empty map", std::map<int, int>{}, 0, 1},
      {"unbuffered chan", dyn::MakeChan<int>(), 0, 1},
      {"nil slice", dyn::Slice<int>(), 0, 1},
      {"nil map", dyn::Map<int, int>(), 0, 1},
      {"nil chan", dyn::Chan<int>(), 0, 1},
  };
  for (const auto& c : cases) {
    RecordingT t;
    EXPECT_TRUE(assert::Len(t, c.value, c.length)) << c.name;
    EXPECT_FALSE(assert::Len(t, c.value, c.wrong)) << c.name;
    // No container has a negative length, so -1 has to fail like any other wrong number, also for
    // nil and empty ones.
    EXPECT_FALSE(assert::Len(t, c.value, -1)) << c.name;
    // The passing call adds nothing; the wrong length and -1 add one report each.
    EXPECT_EQ(t.reports.size(), 2u) << c.name;
  }
  RecordingT t;
  EXPECT_FALSE(assert::Len(t, std::vector<std::string>{"Foo", "Bar"}, 3));
  EXPECT_TRUE(reportedText(t, "\"[Foo Bar]\" should have 3 item(s), but has 2"));
}

TEST(TrueFalse, TextsAndMessage) {
  RecordingT t;
  EXPECT_TRUE(assert::True(t, true));
  EXPECT_TRUE(assert::False(t, false));
  EXPECT_TRUE(t.reports.empty());
  RecordingT notTrue;
  // The arguments after the value are a format and its operands, which become "msg 1" in the
  // report.
  EXPECT_FALSE(assert::True(notTrue, false, "msg %d", 1));
  ASSERT_TRUE(reportedText(notTrue, "Should be true"));
  // The message has a labelled line of its own, apart from the failure text checked just before.
  EXPECT_NE(notTrue.reports[0].find("\r\tMessages:\tmsg 1\n\r"), std::string::npos);
  RecordingT notFalse;
  EXPECT_FALSE(assert::False(notFalse, true));
  EXPECT_TRUE(reportedText(notFalse, "Should be false"));
}

TEST(ZeroAssertions, ExactOppositesOverZerosAndNonZeros) {
  // Only its address goes into the nonZeros list: a pointer to a zero is not itself zero.
  int packageVariable = 0;
  // Zero means the default value of the type, which is wider than empty. Negative zeros count, as
  // do a zero duration, nil functions and an array whose elements are all zero, such as {0, 0}.
  // The absent value counts as well.
  const Value zeros[] = {
      false,
      uint8_t{0},
      std::complex<float>(0),
      std::complex<double>(-0.0, 0),
      0.0f,
      -0.0,
      0,
      int8_t{0},
      int16_t{0},
      dyn::Int32(0),
      int64_t{0},
      U'\0',
      0u,
      uint16_t{0},
      dyn::Uint32(0),
      uint64_t{0},
      dyn::Uintptr(0),
      "",
      std::array<Value, 0>{},
      std::array<int, 2>{},
      dyn::Slice<Value>(),
      asserttest::IntX{0},
      asserttest::Empty{},
      static_cast<Value*>(nullptr),
      dyn::Func<void()>(),
      Value(),
      dyn::Map<Value, Value>(),
      dyn::Chan<Value>(),
      dyn::RecvChan<Value>(),
      dyn::SendChan<Value>(),
      dyn::Duration(0),
      static_cast<void*>(nullptr),
      std::array<Value, 1>{},
  };
  // Slices, maps and channels that were made but hold nothing belong here: they are empty but not
  // nil, so they differ from the default value of their type. NaN is not zero, and the text "0" is
  // not the empty text.
  const Value nonZeros[] = {
      true,
      uint8_t{1},
      std::complex<float>(1, 0),
      std::complex<double>(0, 1),
      1.0f,
      1.0,
      std::nan(""),
      1,
      int8_t{1},
      int16_t{1},
      dyn::Int32(1),
      int64_t{1},
      U'\1',
      1u,
      uint16_t{1},
      dyn::Uint32(1),
      uint64_t{1},
      dyn::Uintptr(1),
      "s",
      "0",
      std::array<Value, 1>{Value(1)},
      dyn::Slice<Value>::Make(0),
      std::vector<int>{},
      asserttest::IntX{1},
      &packageVariable,
      dyn::Func<void()>(&nothing),
      dyn::MakeMap<Value, Value>(),
      dyn::MakeChan<Value>(),
      dyn::RecvChan<Value>(dyn::MakeChan<Value>()),
      dyn::SendChan<Value>(dyn::MakeChan<Value>()),
      dyn::Second,
  };
  for (const Value& v : zeros) {
    RecordingT zero, notZero;
    EXPECT_TRUE(assert::Zero(zero, v)) << dyn::Sprintf("%T %#v", v, v);
    EXPECT_FALSE(assert::NotZero(notZero, v)) << dyn::Sprintf("%T %#v", v, v);
    // Zero passes silently and NotZero reports once; for the other list the roles are swapped and
    // the sum stays 1.
    EXPECT_EQ(zero.reports.size() + notZero.reports.size(), 1u);
  }
  for (const Value& v : nonZeros) {
    RecordingT zero, notZero;
    EXPECT_FALSE(assert::Zero(zero, v)) << dyn::Sprintf("%T %#v", v, v);
    EXPECT_TRUE(assert::NotZero(notZero, v)) << dyn::Sprintf("%T %#v", v, v);
    EXPECT_EQ(zero.reports.size() + notZero.reports.size(), 1u);
  }
}

TEST(ZeroAssertions, Texts) {
  RecordingT zero;
  assert::Zero(zero, 1);
  EXPECT_TRUE(reportedText(zero, "Should be zero, but was 1"));
  RecordingT absent;
  // The absent value counts as zero, so NotZero fails, and the value is shown as <nil>.
  EXPECT_FALSE(assert::NotZero(absent, Value()));
  EXPECT_TRUE(reportedText(absent, "Should not be zero, but was <nil>"));
}

}  // namespace
