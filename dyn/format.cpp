// The formatter's driver: parsing the format, handing arguments to the verbs, printing through
// Error/String methods, and the fault forms (%!d(MISSING), %!(EXTRA ...), ...).
#include "dyn/format.h"

#include <tuple>
#include <utility>

#include "dyn/internal/format_printer.h"
#include "dyn/internal/text_method.h"
#include "dyn/panic.h"
#include "text/utf8.h"

namespace dyn {

namespace detail {

namespace {

// Width and precision beyond this are treated as malformed rather than allocated.
constexpr int kMaxWidth = 1000000;

bool tooLarge(int64_t x) { return x > kMaxWidth || x < -kMaxWidth; }

struct Number {
  int value = 0;
  bool present = false;
  size_t next = 0;
};

// The decimal number at format[start:end]; an absurdly long one consumes the rest of the format.
Number parseNumber(std::string_view format, size_t start, size_t end) {
  Number n{0, false, start};
  if (start >= end) return {0, false, end};
  for (; n.next < end && format[n.next] >= '0' && format[n.next] <= '9'; ++n.next) {
    int64_t next = int64_t{n.value} * 10 + (format[n.next] - '0');
    if (tooLarge(next)) return {0, false, end};
    n.value = static_cast<int>(next);
    n.present = true;
  }
  return n;
}

struct ArgIndex {
  int index = 0;
  size_t width = 1;  // bytes to consume
  bool ok = false;
};

// "[n]" at the start of `format` (known to begin with '['): the zero-based index.
ArgIndex parseArgIndex(std::string_view format) {
  if (format.size() < 3) return {0, 1, false};
  for (size_t i = 1; i < format.size(); ++i) {
    if (format[i] != ']') continue;
    Number n = parseNumber(format, 1, i);
    if (!n.present || n.next != i) return {0, i + 1, false};
    return {n.value - 1, i + 1, true};
  }
  return {0, 1, false};
}

const Value& unwrap(const Value& v, Value& scratch) {
  if (v.Kind() != Kind::Interface) return v;
  scratch = v.Content();
  return scratch;
}

struct IntArg {
  int value = 0;
  bool isInt = false;
};

// A width or precision taken from an argument: any integer that is not too large.
IntArg intFromArg(const Value& arg) {
  Value scratch;
  const Value& v = unwrap(arg, scratch);
  IntArg out;
  Kind k = v.Kind();
  if (IsSignedInteger(k)) {
    int64_t n = v.Int();
    if (!tooLarge(n)) out = {static_cast<int>(n), true};
  } else if (IsUnsignedInteger(k)) {
    uint64_t n = v.Uint();
    if (n <= static_cast<uint64_t>(kMaxWidth)) out = {static_cast<int>(n), true};
  }
  return out;
}

const Type* plainBytesType() {
  return onceType([] { return types::SliceOf(types::Basic(Kind::Uint8)); });
}

}  // namespace

bool CallTextMethod(const Method* m, const Value& receiver, std::string& text, Value& panicValue) {
  return RunContained([&] { text = m->invoke(receiver, {}).at(0).String(); }, panicValue);
}

void Printer::clearFlags() {
  f_ = FormatFlags{};
  wid_ = 0;
  prec_ = 0;
}

void Printer::writeRune(char32_t r) {
  if (r < 0x80) {
    buf_.push_back(static_cast<char>(r));
  } else {
    text::EncodeRune(buf_, r);
  }
}

void Printer::Printf(std::string_view format, std::span<const Value> args) {
  const size_t end = format.size();
  const size_t numArgs = args.size();
  size_t argNum = 0;
  bool afterIndex = false;  // the previous item of the directive was an index like [3]
  reordered_ = false;

  // An optional [n] at format[i]: switches the argument when valid.
  auto argNumber = [&](size_t i) -> std::tuple<size_t, size_t, bool> {
    if (i >= end || format[i] != '[') return {argNum, i, false};
    reordered_ = true;
    ArgIndex a = parseArgIndex(format.substr(i));
    if (a.ok && a.index >= 0 && static_cast<size_t>(a.index) < numArgs)
      return {static_cast<size_t>(a.index), i + a.width, true};
    goodArgNum_ = false;
    return {argNum, i + a.width, a.ok};
  };
  auto intArg = [&](int& into, bool& present) {
    present = false;
    into = 0;
    if (argNum >= numArgs) return;
    IntArg a = intFromArg(args[argNum++]);
    into = a.value;
    present = a.isInt;
  };
  auto verbFlags = [&] {
    f_.sharpV = f_.sharp;
    f_.sharp = false;
    f_.plusV = f_.plus;
    f_.plus = false;
  };

  size_t i = 0;
  while (i < end) {
    goodArgNum_ = true;
    size_t start = i;
    while (i < end && format[i] != '%') ++i;
    if (i > start) buf_.append(format.substr(start, i - start));
    if (i >= end) break;
    ++i;  // the '%'

    clearFlags();
    bool done = false;
    for (; i < end; ++i) {
      char c = format[i];
      if (c == '#') {
        f_.sharp = true;
      } else if (c == '0') {
        f_.zero = !f_.minus;  // zeros pad on the left only
      } else if (c == '+') {
        f_.plus = true;
      } else if (c == '-') {
        f_.minus = true;
        f_.zero = false;
      } else if (c == ' ') {
        f_.space = true;
      } else {
        // The common case: flags and a lowercase verb, nothing else.
        if (c >= 'a' && c <= 'z' && argNum < numArgs) {
          if (c == 'v' || c == 'w') verbFlags();
          printArg(args[argNum++], static_cast<char32_t>(c));
          ++i;
          done = true;
        }
        break;
      }
    }
    if (done) continue;

    std::tie(argNum, i, afterIndex) = argNumber(i);

    if (i < end && format[i] == '*') {
      ++i;
      intArg(wid_, f_.widPresent);
      if (!f_.widPresent) buf_ += "%!(BADWIDTH)";
      if (wid_ < 0) {
        wid_ = -wid_;
        f_.minus = true;
        f_.zero = false;
      }
      afterIndex = false;
    } else {
      Number n = parseNumber(format, i, end);
      wid_ = n.value;
      f_.widPresent = n.present;
      i = n.next;
      if (afterIndex && f_.widPresent) goodArgNum_ = false;  // "%[3]2d"
    }

    if (i < end && format[i] == '.') {  // a '.' that ends the format has no verb after it
      ++i;
      if (afterIndex) goodArgNum_ = false;  // "%[3].2d"
      std::tie(argNum, i, afterIndex) = argNumber(i);
      if (i < end && format[i] == '*') {
        ++i;
        intArg(prec_, f_.precPresent);
        if (prec_ < 0) {
          prec_ = 0;
          f_.precPresent = false;
        }
        if (!f_.precPresent) buf_ += "%!(BADPREC)";
        afterIndex = false;
      } else {
        Number n = parseNumber(format, i, end);
        prec_ = n.value;
        f_.precPresent = true;  // "%.d" means precision 0
        i = n.next;
      }
    }

    if (!afterIndex) std::tie(argNum, i, afterIndex) = argNumber(i);

    if (i >= end) {
      buf_ += "%!(NOVERB)";
      break;
    }

    char32_t verb = static_cast<unsigned char>(format[i]);
    size_t size = 1;
    if (verb >= 0x80) {
      text::DecodedRune d = text::DecodeRune(format.substr(i));
      verb = d.rune;
      size = static_cast<size_t>(d.size);
    }
    i += size;

    if (verb == '%') {
      buf_.push_back('%');  // takes no argument and ignores width and precision
    } else if (!goodArgNum_) {
      buf_ += "%!";
      writeRune(verb);
      buf_ += "(BADINDEX)";
    } else if (argNum >= numArgs) {
      buf_ += "%!";
      writeRune(verb);
      buf_ += "(MISSING)";
    } else {
      if (verb == 'v' || verb == 'w') verbFlags();
      printArg(args[argNum++], verb);
    }
  }

  // With explicit indexes, arguments may be used in any order and some not at all.
  if (!reordered_ && argNum < numArgs) {
    clearFlags();
    buf_ += "%!(EXTRA ";
    for (size_t k = argNum; k < numArgs; ++k) {
      if (k > argNum) buf_ += ", ";
      Value scratch;
      const Value& arg = unwrap(args[k], scratch);
      if (!arg.IsValid()) {
        buf_ += "<nil>";
        continue;
      }
      buf_ += arg.Type()->String();
      buf_.push_back('=');
      printArg(arg, 'v');
    }
    buf_.push_back(')');
  }
}

void Printer::Print(std::span<const Value> args, bool alwaysBlank) {
  bool prevString = false;
  for (size_t k = 0; k < args.size(); ++k) {
    Value scratch;
    const Value& arg = unwrap(args[k], scratch);
    bool isString = arg.Kind() == Kind::String;
    if (k > 0 && (alwaysBlank || (!isString && !prevString))) buf_.push_back(' ');
    clearFlags();
    printArg(arg, 'v');
    prevString = isString;
  }
}

void Printer::printArg(const Value& given, char32_t verb) {
  Value scratch;
  const Value& arg = unwrap(given, scratch);
  if (!arg.IsValid()) {
    if (verb == 'T' || verb == 'v') {
      pad("<nil>");
    } else {
      badVerb(verb, arg);
    }
    return;
  }
  if (verb == 'T') {
    fmtS(arg.Type()->String());
    return;
  }
  if (verb == 'p') {
    fmtPointer(arg, 'p');
    return;
  }
  // A plain byte slice argument prints as text or hex, and names itself []byte under %#v.
  if (arg.Type() == plainBytesType()) {
    std::string copy;
    fmtBytes(ByteContents(arg, copy), arg.IsNil(), verb, "[]byte", arg);
    return;
  }
  if (handleMethods(arg, verb)) return;
  printValue(arg, verb, 0, false);
}

const Printer::TextMethods& Printer::textMethods(const Type* t) {
  if (lastMethods_.type == t) return lastMethods_;
  lastMethods_ = TextMethods{t, nullptr, nullptr, nullptr};
  // Methods belong to named types and pointers to them (and to registered structs); predeclared
  // and other unnamed types are their own underlying type. Interfaces are unwrapped before this.
  if (MayHaveMethods(t) && t->Kind() != Kind::Interface) {
    lastMethods_.error = TextMethod(t, "Error");
    lastMethods_.string = TextMethod(t, "String");
    lastMethods_.goString = TextMethod(t, "GoString");
  }
  return lastMethods_;
}

bool Printer::handleMethods(const Value& v, char32_t verb) {
  if (erroring_ || !v.IsValid()) return false;
  if (v.Type()->Kind() == Kind::Interface) {
    Value content = v.Content();
    return content.IsValid() && handleMethods(content, verb);
  }
  if (verb == 'w') {
    // Wrapping an error is for error constructors; a plain format has no use for it.
    badVerb(verb, v);
    return true;
  }
  const TextMethods& methods = textMethods(v.Type());
  const Method* m = nullptr;
  const char* name = nullptr;
  if (f_.sharpV) {
    m = methods.goString;
    name = "GoString";
  } else if (verb == 'v' || verb == 's' || verb == 'x' || verb == 'X' || verb == 'q') {
    m = methods.error ? methods.error : methods.string;
    name = methods.error ? "Error" : "String";
  }
  if (!m) return false;

  std::string text;
  Value panicValue;
  if (!CallTextMethod(m, v, text, panicValue)) {
    printPanic(v, panicValue, verb, name);
    return true;
  }
  if (f_.sharpV) {
    fmtS(text);
  } else {
    fmtString(text, verb, v);
  }
  return true;
}

void Printer::printPanic(const Value& receiver, const Value& panicValue, char32_t verb,
                         const char* method) {
  // A method that does not guard against a nil receiver: "<nil>" says all there is to say.
  if (receiver.Kind() == Kind::Pointer && receiver.IsNil()) {
    buf_ += "<nil>";
    return;
  }
  FormatFlags oldFlags = f_;
  int oldWid = wid_, oldPrec = prec_;
  clearFlags();
  buf_ += "%!";
  writeRune(verb);
  buf_ += "(PANIC=";
  buf_ += method;
  buf_ += " method: ";
  if (panicking_) {
    // The panic value's own method panicked as well: print that value without methods.
    bool oldErroring = erroring_;
    erroring_ = true;
    printArg(panicValue, 'v');
    erroring_ = oldErroring;
  } else {
    panicking_ = true;
    printArg(panicValue, 'v');
    panicking_ = false;
  }
  buf_.push_back(')');
  f_ = oldFlags;
  wid_ = oldWid;
  prec_ = oldPrec;
}

void Printer::badVerb(char32_t verb, const Value& v) {
  bool oldErroring = erroring_;
  erroring_ = true;
  buf_ += "%!";
  writeRune(verb);
  buf_.push_back('(');
  if (v.IsValid()) {
    buf_ += v.Type()->String();
    buf_.push_back('=');
    printValue(v, 'v', 0, false);
  } else {
    buf_ += "<nil>";
  }
  buf_.push_back(')');
  erroring_ = oldErroring;
}

}  // namespace detail

Format::Format(std::string&& t, SourceLocation w)
    : where(w), owned_(detail::Shared<const std::string>::Make(std::move(t))) {
  text = *owned_.get();
}

std::string Sprintf(std::string_view format, std::span<const Value> args) {
  std::string out;
  AppendSprintf(out, format, args);
  return out;
}

void AppendSprintf(std::string& out, std::string_view format, std::span<const Value> args) {
  // Texts among the arguments are mostly printed whole: reserving for them saves growing a
  // large result by doubling, whose last step holds the old and the new copy at once.
  size_t texts = format.size();
  for (const Value& arg : args) {
    if (arg.IsValid() && arg.Kind() == Kind::String) texts += arg.String().size();
  }
  out.reserve(out.size() + texts);
  detail::Printer(out).Printf(format, args);
}

std::string Sprint(std::span<const Value> args) {
  std::string out;
  detail::Printer(out).Print(args, false);
  return out;
}

std::string SprintSpaced(std::span<const Value> args) {
  std::string out;
  detail::Printer(out).Print(args, true);
  return out;
}

}  // namespace dyn
