// Operands beyond the table's plain rows: JSON documents, standard classes with == and <<,
// pointers and smart pointers to classes without a row, classes registered by accessors. Each
// passes once and fails once with its whole failure text (addresses masked).
#include <gtest/gtest.h>

#include <bitset>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "assert/assert.h"
#include "dyn/nlohmann_json.h"
#include "dyn/panic.h"
#include "dyn/register.h"
#include "recording_t.h"

namespace optest {
// A class the package has no row for: no ==, no <<, no registration, no public destructor.
class Widget {
 public:
  int id = 0;

 protected:
  // Because this destructor is protected, no Widget can be declared, held by value or deleted on
  // its own from outside. It exists only as the base part of a derived object, so the rows below
  // reach it through pointers alone, and code that tried to copy out or destroy the pointee would
  // not compile.
  ~Widget() = default;
};
// Supplies the complete objects behind the Widget pointers. Its implicit destructor is public, so
// statics, make_unique and make_shared can create and destroy it. Since the class is final, a
// Gadget pointer never refers to something more derived, which matters because the destructor is
// not virtual.
class Gadget final : public Widget {};

// A parser's key/value pair: private members behind accessors.
class KeyValue {
 public:
  KeyValue(std::string key, int line) : key_(std::move(key)), line_(line) {}
  const std::string& key() const { return key_; }
  int line() const { return line_; }

 private:
  std::string key_;
  int line_;
};
}  // namespace optest

// Key is read through a member function pointer and Line through a lambda, so both accessor forms
// are exercised. The order here is the order in the printed text, as in Key:"k", Line:1. KeyValue
// has no == of its own, so these two accessors are what equality has to work from.
DYN_CLASS(optest::KeyValue, "optest", DYN_GET(Key, &optest::KeyValue::key),
          DYN_GET(Line, [](const optest::KeyValue& kv) { return kv.line(); }));

namespace {

using asserttest::RecordingT;
using asserttest::withoutAddresses;

// The members are plain function pointers, so the lambdas in the table must not capture: whatever
// they need is a global or is made inside them. `holds` has to return true without reporting, and
// `fails` has to return false with one report.
struct Case {
  const char* name;
  bool (*holds)(RecordingT& t);
  bool (*fails)(RecordingT& t);
  const char* text;  // the failure text of `fails`, addresses masked
};

// The id is 2^53 + 1, which a double cannot represent, so any detour through float64 would lose
// it. The document is const, which makes operator[] the read-only lookup: it inserts nothing and
// requires the key to exist, as "tags" and "id" do here.
const nlohmann::json kDocument =
    nlohmann::json::parse(R"({"id": 9007199254740993, "tags": ["a"]})");
// Two separate objects with the same content, id 0. A comparison that tells them apart can only
// have looked at their addresses.
optest::Gadget gadget, other;
optest::Widget* const kWidget = &gadget;
optest::Widget* const kNoWidget = nullptr;

const Case kCases[] = {
    {"JSON documents",
     [](RecordingT& t) {
       // The keys are given in the opposite order to the parsed text, which must not matter. The
       // number also arrives differently: the library's parser stores a non-negative integer as
       // unsigned, while this literal is stored as signed, and the two must still compare equal.
       return assert::Equal(t, kDocument,
                            nlohmann::json{{"tags", {"a"}}, {"id", 9007199254740993}});
     },
     [](RecordingT& t) {
       // One past 2^53: unequal as exact integers, which float64 would round alike.
       return assert::Equal(t, kDocument,
                            nlohmann::json{{"id", 9007199254740992}, {"tags", {"a"}}});
     },
     "Not equal: {\"id\":9007199254740993,\"tags\":[\"a\"]} (expected)\n"
     "        != {\"id\":9007199254740992,\"tags\":[\"a\"]} (actual)\n\n"
     "Diff:\n--- Expected\n+++ Actual\n@@ -1,3 +1,3 @@\n (json.Object) (len=2) {\n"
     "- (string) (len=2) \"id\": (int64) 9007199254740993,\n"
     "+ (string) (len=2) \"id\": (int64) 9007199254740992,\n"
     "  (string) (len=4) \"tags\": (json.Array) (len=1 cap=1) {\n"},
    {"std::filesystem::path",
     [](RecordingT& t) {
       return assert::Equal(t, std::filesystem::path("/a/b"), std::filesystem::path("/a") / "b");
     },
     [](RecordingT& t) {
       return assert::Equal(t, std::filesystem::path("/a/b"), std::filesystem::path("/a/c"));
     },
     "Not equal: \"/a/b\" (expected)\n        != \"/a/c\" (actual)\n\n"
     "Diff:\n--- Expected\n+++ Actual\n@@ -1,2 +1,2 @@\n-(std::filesystem.path) \"/a/b\"\n"
     "+(std::filesystem.path) \"/a/c\"\n \n"},
    {"std::bitset",
     [](RecordingT& t) { return assert::Equal(t, std::bitset<4>(5), std::bitset<4>("0101")); },
     [](RecordingT& t) { return assert::Equal(t, std::bitset<4>(5), std::bitset<4>(4)); },
     "Not equal: 0101 (expected)\n        != 0100 (actual)\n\n"
     "Diff:\n--- Expected\n+++ Actual\n@@ -1,2 +1,2 @@\n-(std.bitset<4>) 0101\n"
     "+(std.bitset<4>) 0100\n \n"},
    {"pointer to a class without a row",
     [](RecordingT& t) { return assert::NotNil(t, kWidget) && assert::Equal(t, kWidget, kWidget); },
     [](RecordingT& t) { return assert::Nil(t, kWidget); },
     "Expected nil, but got: (*optest.Widget)(ADDR)"},
    {"null pointer to a class without a row",
     [](RecordingT& t) { return assert::Nil(t, kNoWidget); },
     [](RecordingT& t) { return assert::NotNil(t, kNoWidget); }, "Expected value not to be nil."},
    {"targets without a row compare by address",
     [](RecordingT& t) {
       // A second pointer variable holding the same address, so the row does not pass merely
       // because one variable is used for both operands.
       optest::Widget* same = &gadget;
       return assert::Equal(t, kWidget, same);
     },
     [](RecordingT& t) {
       // With the addresses masked, the two sides of the expected text and of its diff read the
       // same. The address is the only difference between the operands, as the target prints as
       // <opaque>.
       optest::Widget* another = &other;
       return assert::Equal(t, kWidget, another);
     },
     "Not equal: (*optest.Widget)(ADDR) (expected)\n        != (*optest.Widget)(ADDR) (actual)\n\n"
     "Diff:\n--- Expected\n+++ Actual\n@@ -1,2 +1,2 @@\n-(*optest.Widget)(ADDR)(<opaque>)\n"
     "+(*optest.Widget)(ADDR)(<opaque>)\n \n"},
    {"std::unique_ptr",
     [](RecordingT& t) { return assert::NotNil(t, std::make_unique<optest::Gadget>()); },
     [](RecordingT& t) { return assert::Nil(t, std::make_unique<optest::Gadget>()); },
     "Expected nil, but got: (*optest.Gadget)(ADDR)"},
    {"empty std::shared_ptr",
     [](RecordingT& t) { return assert::Nil(t, std::shared_ptr<optest::Gadget>()); },
     [](RecordingT& t) { return assert::NotNil(t, std::shared_ptr<optest::Gadget>()); },
     "Expected value not to be nil."},
    {"std::weak_ptr",
     [](RecordingT& t) {
       // The owner stays alive through both checks, so the watcher still has a target. Same then
       // accepts a shared and a weak pointer as one because they lead to the same object.
       auto owner = std::make_shared<optest::Gadget>();
       std::weak_ptr<optest::Gadget> watcher = owner;
       return assert::NotNil(t, watcher) && assert::Same(t, owner, watcher);
     },
     [](RecordingT& t) {
       // The only owner is a temporary that dies at the end of this statement, so the watcher has
       // already expired when the next line examines it and counts as nil.
       std::weak_ptr<optest::Gadget> watcher = std::make_shared<optest::Gadget>();
       return assert::NotNil(t, watcher);  // expired
     },
     "Expected value not to be nil."},
    {"pointers into a JSON document",
     [](RecordingT& t) { return assert::Same(t, &kDocument["tags"], &kDocument.at("tags")); },
     [](RecordingT& t) { return assert::Same(t, &kDocument["tags"], &kDocument["id"]); },
     "Not same: (*nlohmann.json)(ADDR) (expected)\n        != (*nlohmann.json)(ADDR) (actual)"},
    {"class registered by accessors",
     [](RecordingT& t) {
       return assert::Equal(t, optest::KeyValue("k", 1), optest::KeyValue("k", 1));
     },
     [](RecordingT& t) {
       return assert::Equal(t, optest::KeyValue("k", 1), optest::KeyValue("k", 2));
     },
     "Not equal: optest.KeyValue{Key:\"k\", Line:1} (expected)\n"
     "        != optest.KeyValue{Key:\"k\", Line:2} (actual)\n\n"
     "Diff:\n--- Expected\n+++ Actual\n@@ -2,3 +2,3 @@\n  Key: (string) (len=1) \"k\",\n"
     "- Line: (int) 1\n+ Line: (int) 2\n }\n"},
};

TEST(OperandTypes, EachHoldsAndFailsWithItsText) {
  for (const Case& c : kCases) {
    RecordingT holds;
    EXPECT_TRUE(c.holds(holds)) << c.name;
    EXPECT_TRUE(holds.reports.empty()) << c.name;
    // A recorder of its own, so that the count below covers the failing call alone.
    RecordingT fails;
    EXPECT_FALSE(c.fails(fails)) << c.name;
    // This must be an ASSERT, since reports[0] is read next. It leaves the whole test, so the rows
    // after a miscounted one do not run.
    ASSERT_EQ(fails.reports.size(), 1u) << c.name;
    EXPECT_EQ(withoutAddresses(asserttest::failureText(fails.reports[0])),
              withoutAddresses(asserttest::indented(c.text)))
        << c.name;
  }
}

TEST(OperandTypes, JSONDocumentsMapOntoTheJSONModel) {
  const auto document = nlohmann::json::parse(
      R"({"n": null, "b": true, "i": -3, "u": 18446744073709551615, "f": 0.5, "s": "x\"y",)"
      R"( "a": [1, {"k": []}]})");
  // Document is a named local declared before v, so it outlives every read made through v.
  dyn::Value v = dyn::Value::Borrow(document);
  EXPECT_EQ(dyn::Sprintf("%T", v), "json.Object");
  // The members print in key order, a to u, and not in the order of the source text, because the
  // library keeps objects sorted by key.
  EXPECT_EQ(dyn::Sprintf("%#v", v),
            R"({"a":[1,{"k":[]}],"b":true,"f":0.5,"i":-3,"n":null,"s":"x\"y",)"
            R"("u":18446744073709551615})");
  // Integers take int64 when they fit and uint64 only above its range: -3 is int64, while
  // 18446744073709551615, the largest 64-bit unsigned value, is uint64.
  const std::pair<const char*, const char*> members[] = {
      {"n", "<nil>"},   {"b", "bool"},   {"i", "int64"},     {"u", "uint64"},
      {"f", "float64"}, {"s", "string"}, {"a", "json.Array"}};
  for (const auto& [key, type] : members)
    EXPECT_EQ(dyn::Sprintf("%T", v.MapIndex(dyn::Value(std::string(key))).Content()), type) << key;
  // An integer and a float of one size are different values of the model.
  RecordingT t;
  EXPECT_FALSE(assert::Equal(t, nlohmann::json(1), nlohmann::json(1.0)));
  EXPECT_TRUE(asserttest::reportedText(
      t, "Not equal: int64(1) (expected)\n        != float64(1) (actual)"));
}

// Arrays nested `levels` deep around `leaf`.
nlohmann::json nested(int levels, int leaf) {
  // Starts from the bare leaf and wraps it once per pass: nested(2, 1) goes 1, [1], [[1]], and
  // nested(0, 1) is just 1.
  nlohmann::json document = leaf;
  // The move hands the tree built so far to the new array; copying it would repeat the whole tree
  // at each level. Calling array() by name ensures that a single element is wrapped and not taken
  // as the document itself.
  for (int i = 0; i < levels; ++i) document = nlohmann::json::array({std::move(document)});
  return document;
}

TEST(OperandTypes, DeepDocumentsAreComparedAndPrintedWithoutRecursion) {
  RecordingT t;
  // Both documents sit exactly at the permitted depth and differ only in the innermost leaf, so
  // the comparison has to reach the bottom to find them unequal.
  EXPECT_FALSE(assert::Equal(t, nested(dyn::kMaxJSONDepth, 1), nested(dyn::kMaxJSONDepth, 2)));
  ASSERT_EQ(t.reports.size(), 1u);
  // For a depth of 3 this would be "[[[1]]] (expected)". Finding it in the report proves that the
  // value was printed in full, with no level cut off.
  std::string expected = std::string(dyn::kMaxJSONDepth, '[') + "1" +
                         std::string(dyn::kMaxJSONDepth, ']') + " (expected)";
  EXPECT_NE(t.reports[0].find(expected), std::string::npos);
  // One level more is a run-time error panic, not a stack overflow.
  RecordingT deeper;
  EXPECT_THROW(assert::Equal(deeper, nested(dyn::kMaxJSONDepth + 1, 1), 1), dyn::PanicError);
}

}  // namespace
