// The formatter's engine, shared by its source files: format.cpp parses the format and dispatches
// arguments and methods, format_value.cpp walks composite values, format_scalar.cpp writes
// numbers, texts and addresses with width, precision and flags. Not part of the public API.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dyn/type.h"
#include "dyn/value.h"

namespace dyn::detail {

struct FormatFlags {
  bool widPresent = false;
  bool precPresent = false;
  bool minus = false;
  bool plus = false;
  bool sharp = false;
  bool space = false;
  bool zero = false;
  // %+v and %#v are flagless forms of their own: the parser moves + and # here for verb v.
  bool plusV = false;
  bool sharpV = false;
};

// Map entries in the formatter's key order: numbers numerically (NaN first), strings bytewise,
// false before true, pointers and channels by address, structs and arrays element by element,
// interface-typed keys by their content's type name, then by content (nil first).
std::vector<std::pair<Value, Value>> SortedMapEntries(const Value& map);

// The elements of an array or slice, in the key order above when `sort`, else in their own.
std::vector<Value> SortedElements(const Value& sequence, bool sort = true);
// The elements of an array or slice in the order they are shown: their own order, or for a set
// whose order means nothing (std::unordered_set) the key order above.
std::vector<Value> ElementsInKeyOrder(const Value& sequence);

// Calls a func() string method, containing a panic: returns false with the panic value then.
bool CallTextMethod(const Method* m, const Value& receiver, std::string& text, Value& panicValue);

// The bytes of a slice or array of 8-bit unsigned elements, in the order they are shown: a view
// of its storage, or of `scratch` filled with them.
std::string_view ByteContents(const Value& list, std::string& scratch);

class Printer {
 public:
  explicit Printer(std::string& out) : buf_(out) {}

  void Printf(std::string_view format, std::span<const Value> args);
  // Sprint's joining: a blank between operands when neither is a string, or always when
  // `alwaysBlank`.
  void Print(std::span<const Value> args, bool alwaysBlank);

 private:
  // Methods of a type that print a value: func() string, or null.
  struct TextMethods {
    const Type* type = nullptr;
    const Method* error = nullptr;
    const Method* string = nullptr;
    const Method* goString = nullptr;
  };
  // One link of the chain of lists and maps being printed, to notice a value that holds itself.
  struct Visit {
    const void* identity;
    int64_t len;
    const Type* type;
    const Visit* outer;
  };

  // format.cpp: arguments, methods, faults.
  void printArg(const Value& arg, char32_t verb);
  bool handleMethods(const Value& value, char32_t verb);
  const TextMethods& textMethods(const Type* t);
  void printPanic(const Value& receiver, const Value& panicValue, char32_t verb,
                  const char* method);
  void badVerb(char32_t verb, const Value& v);
  void clearFlags();
  void writeRune(char32_t r);

  // format_value.cpp: values by kind.
  void printValue(const Value& v, char32_t verb, int depth, bool hidden);
  // The elements of a list of plain signed integers with an index into their storage, apart
  // by spaces, or by commas and spaces.
  void appendIntegers(const Value& v, int64_t n, bool commas);
  void printList(const Value& v, char32_t verb, int depth, bool hidden);
  bool plainIntegers(const Type* elem, char32_t verb, int depth) const;
  void printMap(const Value& v, char32_t verb, int depth, bool hidden);
  void printStruct(const Value& v, char32_t verb, int depth, bool hidden);
  // Enters a list or map; false (after writing "<...>") when it is already being printed.
  bool enter(Visit& visit);

  // format_scalar.cpp: verbs over scalars, then the padded primitives.
  void fmtBool(bool b, char32_t verb, const Value& v);
  void fmtIntegerVerb(uint64_t u, bool isSigned, char32_t verb, const Value& v);
  void fmtFloatVerb(double d, int bitSize, char32_t verb, const Value& v);
  void fmtComplex(std::complex<double> c, int bitSize, char32_t verb, const Value& v);
  void fmtString(std::string_view s, char32_t verb, const Value& v);
  void fmtBytes(std::string_view bytes, bool isNil, char32_t verb, std::string_view typeName,
                const Value& v);
  void fmtPointer(const Value& v, char32_t verb);
  void fmt0x64(uint64_t u, bool leading0x);

  void writePadding(int n);
  void pad(std::string_view s);
  void fmtInteger(uint64_t u, int base, bool isSigned, char32_t verb, bool upper);
  void fmtUnicode(uint64_t u);
  void fmtC(uint64_t c);
  void fmtQc(uint64_t c);
  void fmtFloat(double d, int bitSize, char verb, int prec);
  void fmtS(std::string_view s);
  void fmtSbx(std::string_view s, bool upper);
  void fmtQ(std::string_view s);
  std::string_view truncate(std::string_view s) const;

  std::string& buf_;
  FormatFlags f_;
  int wid_ = 0;
  int prec_ = 0;
  bool erroring_ = false;   // printing a wrong-verb form: no methods
  bool panicking_ = false;  // printing a method's panic value
  bool reordered_ = false;  // an explicit argument index was used
  bool goodArgNum_ = true;
  const Visit* path_ = nullptr;
  TextMethods lastMethods_;  // the method lookup of the type seen last
};

}  // namespace dyn::detail
