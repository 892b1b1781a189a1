// The formatter's walk over values: scalars go to their verbs, lists, maps and structs print
// their parts with the same verb, pointers print their address or, as an argument themselves,
// "&" and what they point to.
#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <type_traits>

#include "dyn/complex.h"
#include "dyn/internal/format_printer.h"
#include "dyn/internal/scalar.h"
#include "dyn/internal/text_method.h"
#include "text/utf8.h"

namespace dyn::detail {

namespace {

// Deeper nesting prints "<...>": enough for any real value, and well within a thread's stack.
constexpr int kMaxDepth = 1000;

// Whether a field name is visible outside its package: it starts with an uppercase letter.
bool isExported(std::string_view name) {
  if (name.empty()) return false;
  unsigned char first = static_cast<unsigned char>(name[0]);
  if (first < 0x80) return first >= 'A' && first <= 'Z';
  char32_t r = text::DecodeRune(name).rune;
  return utf8proc_category(static_cast<utf8proc_int32_t>(r)) == UTF8PROC_CATEGORY_LU;
}

bool isByteVerb(char32_t verb) { return verb == 's' || verb == 'q' || verb == 'x' || verb == 'X'; }

// The characters of x in decimal, its sign included.
size_t decimalLength(int64_t x) {
  uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  size_t length = x < 0 ? 2 : 1;
  for (; magnitude >= 10; magnitude /= 10) length++;
  return length;
}

}  // namespace

std::string_view ByteContents(const Value& list, std::string& scratch) {
  int64_t n = list.Len();
  if (n == 0) return {};
  const Rep* rep = list.Rep();
  if (!rep->gather) {
    const char* first = static_cast<const char*>(rep->index(list.Data(), 0));
    const char* last = static_cast<const char*>(rep->index(list.Data(), n - 1));
    if (last - first == n - 1) return {first, static_cast<size_t>(n)};
  }
  Elements elements(list);
  scratch.resize(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) scratch[i] = *static_cast<const char*>(elements[i].Data());
  if (rep->unordered)
    std::sort(scratch.begin(), scratch.end(), [](char a, char b) {
      return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
  return scratch;
}

bool Printer::enter(Visit& visit) {
  for (const Visit* v = path_; v; v = v->outer) {
    if (v->identity == visit.identity && v->len == visit.len && v->type == visit.type) {
      buf_ += "<...>";
      return false;
    }
  }
  visit.outer = path_;
  path_ = &visit;
  return true;
}

void Printer::printValue(const Value& v, char32_t verb, int depth, bool hidden) {
  // Arguments went through their methods in printArg already.
  if (depth > 0 && !hidden && v.IsValid() && handleMethods(v, verb)) return;
  if (depth > kMaxDepth) {
    buf_ += "<...>";
    return;
  }
  Kind k = v.Kind();
  switch (FamilyOf(k)) {
    case KindFamily::Invalid:
      if (depth == 0 || verb == 'v') {
        buf_ += "<nil>";
      } else {
        badVerb(verb, v);
      }
      return;
    case KindFamily::Bool:
      fmtBool(v.Bool(), verb, v);
      return;
    case KindFamily::Signed:
      fmtIntegerVerb(static_cast<uint64_t>(v.Int()), true, verb, v);
      return;
    case KindFamily::Unsigned:
      fmtIntegerVerb(v.Uint(), false, verb, v);
      return;
    case KindFamily::Float:
      fmtFloatVerb(v.Float(), k == Kind::Float32 ? 32 : 64, verb, v);
      return;
    case KindFamily::Complex:
      fmtComplex(v.Complex(), k == Kind::Complex64 ? 64 : 128, verb, v);
      return;
    case KindFamily::String:
      fmtString(v.String(), verb, v);
      return;
    case KindFamily::Composite:
      break;
  }
  switch (k) {
    case Kind::Map:
      printMap(v, verb, depth, hidden);
      return;
    case Kind::Struct:
      printStruct(v, verb, depth, hidden);
      return;
    case Kind::Interface: {
      Value content = v.Content();
      if (content.IsValid()) {
        printValue(content, verb, depth + 1, hidden);
      } else if (f_.sharpV) {
        buf_ += v.Type()->String();
        buf_ += "(nil)";
      } else {
        buf_ += "<nil>";
      }
      return;
    }
    case Kind::Array:
    case Kind::Slice:
      printList(v, verb, depth, hidden);
      return;
    case Kind::Pointer:
      // Only an argument itself shows what it points to: deeper, an address cannot loop.
      if (depth == 0 && v.Pointer() != 0 && v.HasVisibleTarget()) {
        Kind target = v.Type()->Elem()->Kind();
        if (target == Kind::Array || target == Kind::Slice || target == Kind::Struct ||
            target == Kind::Map) {
          buf_.push_back('&');
          printValue(v.Elem(), verb, depth + 1, hidden);
          return;
        }
      }
      fmtPointer(v, verb);
      return;
    case Kind::Chan:
    case Kind::Func:
    case Kind::UnsafePointer:
      fmtPointer(v, verb);
      return;
    default:
      return;  // the scalar kinds, printed above
  }
}

bool Printer::plainIntegers(const Type* elem, char32_t verb, int depth) const {
  // Signed integers of a type without methods, in decimal with no flag, width or precision that
  // changes them: the common list of numbers, whose elements need no more than their digits.
  return FamilyOf(elem->Kind()) == KindFamily::Signed && !MayHaveMethods(elem) &&
         (verb == 'v' || verb == 'd') && depth <= kMaxDepth && !f_.widPresent && !f_.precPresent &&
         !f_.minus && !f_.plus && !f_.sharp && !f_.space && !f_.zero && !f_.plusV;
}

void Printer::appendIntegers(const Value& v, int64_t n, bool commas) {
  void* (*const index)(const void*, int64_t) = v.Rep()->index;
  const void* data = v.Data();
  VisitBasicKind(v.Type()->Elem()->Kind(), [&](auto row) {
    using L = typename decltype(row)::Load;
    if constexpr (std::is_integral_v<L> && std::is_signed_v<L>) {
      // Measured first, then written in place: the text of a long list is allocated once, and
      // two appends per element would cost more than the digits.
      auto element = [&](int64_t i) -> int64_t { return LoadScalar<L>(index(data, i)); };
      size_t size = n > 0 ? static_cast<size_t>(n - 1) * (commas ? 2 : 1) : 0;
      for (int64_t i = 0; i < n; ++i) size += decimalLength(element(i));
      const size_t at = buf_.size();
      buf_.reserve(at + size + 1);  // and the bracket that closes the list
      buf_.resize(at + size);
      char* out = buf_.data() + at;
      char* const end = out + size;
      for (int64_t i = 0; i < n; ++i) {
        if (i > 0) {
          if (commas) *out++ = ',';
          *out++ = ' ';
        }
        out = std::to_chars(out, end, element(i)).ptr;
      }
    }
  });
}

void Printer::printList(const Value& v, char32_t verb, int depth, bool hidden) {
  const Type* t = v.Type();
  bool isSlice = v.Kind() == Kind::Slice;
  if (isByteVerb(verb) && t->Elem()->Kind() == Kind::Uint8) {
    std::string copy;
    fmtBytes(ByteContents(v, copy), isSlice && v.IsNil(), verb, t->String(), v);
    return;
  }
  int64_t n = v.Len();
  // Only a slice can hold itself (through an element of interface type); an array is a value.
  bool tracked = isSlice && n > 0;
  Visit visit{tracked ? reinterpret_cast<const void*>(v.Pointer()) : nullptr, n, t, nullptr};
  if (tracked && !enter(visit)) return;
  if (f_.sharpV) {
    buf_ += t->String();
    if (isSlice && v.IsNil()) {
      buf_ += "(nil)";
      return;
    }
  }
  buf_.push_back(f_.sharpV ? '{' : '[');
  // Elements in nodes are listed once (in key order for an unordered set); others by index.
  std::vector<Value> listed;
  if (v.Rep()->gather) listed = ElementsInKeyOrder(v);
  auto element = [&](int64_t i) {
    return listed.empty() ? v.Index(i) : listed[static_cast<size_t>(i)];
  };
  // Plain integers need no more than their digits: no way through methods and flags. Those in
  // storage of their own are read from there, as a Value per element would cost several times
  // their digits.
  const bool digitsOnly = plainIntegers(t->Elem(), verb, depth + 1);
  if (digitsOnly && listed.empty() && v.Rep()->index) {
    appendIntegers(v, n, f_.sharpV);
    if (tracked) path_ = visit.outer;
    buf_.push_back(f_.sharpV ? '}' : ']');
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    if (i > 0) buf_ += f_.sharpV ? ", " : " ";
    if (digitsOnly) {
      char digits[24];
      auto end = std::to_chars(digits, digits + sizeof digits, element(i).Int()).ptr;
      buf_.append(digits, end);
    } else {
      printValue(element(i), verb, depth + 1, hidden);
    }
  }
  if (tracked) path_ = visit.outer;
  buf_.push_back(f_.sharpV ? '}' : ']');
}

void Printer::printMap(const Value& v, char32_t verb, int depth, bool hidden) {
  bool tracked = v.Len() > 0;
  Visit visit{reinterpret_cast<const void*>(v.Pointer()), 0, v.Type(), nullptr};
  if (tracked && !enter(visit)) return;
  if (f_.sharpV) {
    buf_ += v.Type()->String();
    if (v.IsNil()) {
      buf_ += "(nil)";
      return;
    }
    buf_.push_back('{');
  } else {
    buf_ += "map[";
  }
  if (tracked) {
    std::vector<std::pair<Value, Value>> entries = SortedMapEntries(v);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) buf_ += f_.sharpV ? ", " : " ";
      printValue(entries[i].first, verb, depth + 1, hidden);
      buf_.push_back(':');
      printValue(entries[i].second, verb, depth + 1, hidden);
    }
    path_ = visit.outer;
  }
  buf_.push_back(f_.sharpV ? '}' : ']');
}

void Printer::printStruct(const Value& v, char32_t verb, int depth, bool hidden) {
  const Type* t = v.Type();
  // A class known by its own == (mapping_user.h) has no fields, only its text: it shows that
  // under every verb, also where it is reached through a field not visible outside its package.
  if (v.Rep()->nativeEqual) {
    if (const Method* m = TextMethod(t, "String")) {
      std::string text;
      Value panicValue;
      if (CallTextMethod(m, v, text, panicValue)) {
        fmtS(text);
      } else {
        printPanic(v, panicValue, verb, "String");
      }
      return;
    }
  }
  if (f_.sharpV) buf_ += t->String();
  buf_.push_back('{');
  int n = v.NumField();
  for (int i = 0; i < n; ++i) {
    if (i > 0) buf_ += f_.sharpV ? ", " : " ";
    const std::string& name = t->Field(i).name;
    if ((f_.plusV || f_.sharpV) && !name.empty()) {
      buf_ += name;
      buf_.push_back(':');
    }
    Value field = v.Field(i);
    // A field of interface type prints what it holds, with that value's own type.
    if (field.Kind() == Kind::Interface && !field.IsNil()) field = field.Content();
    printValue(field, verb, depth + 1, hidden || !isExported(name));
  }
  buf_.push_back('}');
}

}  // namespace dyn::detail
