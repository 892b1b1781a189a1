#include "dyn/regexp.h"

#include <re2/re2.h>

#include <array>
#include <set>
#include <string>

#include "dyn/panic.h"
#include "dyn/register.h"
#include "text/utf8.h"

namespace dyn {

namespace detail {
namespace regexp_pkg {

// What a *regexp.Regexp points to. Only the source text is a visible field; the compiled form is
// shared by every copy of the struct. The object a Compile makes is owned by shared pointers, so a
// pointer value that reaches it by another route can still take shared ownership.
struct Regexp : std::enable_shared_from_this<Regexp> {
  std::string expr;
  std::shared_ptr<const RE2> re;
  std::string String() const { return expr; }
};
DYN_STRUCT(Regexp, "regexp", expr);

}  // namespace regexp_pkg

struct RegexpAccess {
  static const regexp_pkg::Regexp* object(const dyn::Regexp& r) { return r.object_.get(); }
  static dyn::Regexp make(std::shared_ptr<const regexp_pkg::Regexp> object) {
    dyn::Regexp r;
    r.object_ = std::move(object);
    return r;
  }
  // The handle of the object a *regexp.Regexp value of any storage points to.
  static dyn::Regexp fromPointer(const Value& p) {
    const void* target = p.Rep()->address(p.Data());
    if (!target) return dyn::Regexp();
    const auto* object = static_cast<const regexp_pkg::Regexp*>(target);
    if (auto owner = object->weak_from_this().lock()) return make(std::move(owner));
    // A copy of the struct held in a dynamic value: share its compiled form in a new object.
    auto copy = std::make_shared<regexp_pkg::Regexp>();
    copy->expr = object->expr;
    copy->re = object->re;
    return make(std::move(copy));
  }
};

namespace {

const Type* regexpPointerType() {
  return onceType([] { return types::PointerTo(TypeOf<regexp_pkg::Regexp>()); });
}

bool isRegexpPointer(const Value& v) {
  return v.IsValid() && v.Kind() == Kind::Pointer && v.Type() == regexpPointerType() &&
         v.Rep()->elem && v.Rep()->elem() == RepOf<regexp_pkg::Regexp>();
}

}  // namespace

const Rep* RegexpRep() {
  static const Rep rep = [] {
    Rep r = BaseRep<dyn::Regexp>(&regexpPointerType);
    r.cppName = "dyn::Regexp";
    r.pointer = &pointerRepOf<dyn::Regexp>;
    r.elem = &RepOf<regexp_pkg::Regexp>;
    r.isNil = [](const void* p) { return static_cast<const dyn::Regexp*>(p)->IsNil(); };
    r.address = [](const void* p) -> const void* {
      return RegexpAccess::object(*static_cast<const dyn::Regexp*>(p));
    };
    r.assign = [](void* at, const Value& from) {
      if (!isRegexpPointer(from)) AssignPanic(from, "a dyn::Regexp");
      *static_cast<dyn::Regexp*>(at) = RegexpAccess::fromPointer(from);
    };
    return r;
  }();
  return &rep;
}

}  // namespace detail

namespace {

// The engine's fault descriptions, indexed by RE2::ErrorCode.
constexpr std::array<const char*, 16> kFaults = {
    "",                                         // NoError
    "unexpected internal error",                // ErrorInternal
    "invalid escape sequence",                  // ErrorBadEscape
    "invalid character class",                  // ErrorBadCharClass
    "invalid character class range",            // ErrorBadCharRange
    "missing closing ]",                        // ErrorMissingBracket
    "missing closing )",                        // ErrorMissingParen
    "unexpected )",                             // ErrorUnexpectedParen
    "trailing backslash at end of expression",  // ErrorTrailingBackslash
    "missing argument to repetition operator",  // ErrorRepeatArgument
    "invalid repeat count",                     // ErrorRepeatSize
    "invalid nested repetition operator",       // ErrorRepeatOp
    "invalid or unsupported Perl syntax",       // ErrorBadPerlOp
    "invalid UTF-8",                            // ErrorBadUTF8
    "invalid named capture",                    // ErrorBadNamedCapture
    "expression too large",                     // ErrorPatternTooLarge
};

Error parseError(std::string_view fault, std::string_view where) {
  return NewError("error parsing regexp: " + std::string(fault) + ": `" + std::string(where) + "`");
}

// The first bytes of a pattern, cut at a character boundary, with "..." when there is more.
std::string patternStart(std::string_view pattern) {
  constexpr size_t kShown = 64;
  if (pattern.size() <= kShown) return std::string(pattern);
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(pattern[cut]) & 0xC0) == 0x80) cut--;
  return std::string(pattern.substr(0, cut)) + "...";
}

Error compileError(const RE2& re, std::string_view pattern) {
  size_t code = static_cast<size_t>(re.error_code());
  std::string_view fault = code < kFaults.size() ? kFaults[code] : "unexpected internal error";
  std::string where = re.error_arg();
  if (re.error_code() == RE2::ErrorBadUTF8) {
    // The engine names no fragment here; show the pattern from the first bad byte on.
    std::string_view rest = pattern;
    while (!rest.empty()) {
      text::DecodedRune r = text::DecodeRune(rest);
      if (r.rune == text::RuneError && r.size == 1) break;
      rest.remove_prefix(r.size);
    }
    where = std::string(rest);
  } else if (re.error_code() == RE2::ErrorPatternTooLarge) {
    // Nor here: the whole pattern is at fault, so name it by its start.
    where = patternStart(pattern);
  }
  return parseError(fault, where);
}

// The engine accepts a name given to two groups; a name must select one group.
Error duplicateGroupName(const RE2& re) {
  std::set<std::string_view> seen;
  for (const auto& [index, name] : re.CapturingGroupNames()) {
    if (!seen.insert(name).second) return parseError("duplicate capture group name", name);
  }
  return Error();
}

}  // namespace

std::pair<Regexp, Error> Regexp::Compile(std::string_view pattern) {
  RE2::Options options;
  options.set_log_errors(false);
  auto re = std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) return {Regexp(), compileError(*re, pattern)};
  if (Error dup = duplicateGroupName(*re)) return {Regexp(), dup};
  auto object = std::make_shared<detail::regexp_pkg::Regexp>();
  object->expr = std::string(pattern);
  object->re = std::move(re);
  return {detail::RegexpAccess::make(std::move(object)), Error()};
}

Regexp Regexp::MustCompile(std::string_view pattern) {
  auto [re, err] = Compile(pattern);
  if (err) Panic(err.value());
  return re;
}

bool Regexp::MatchString(std::string_view s) const {
  if (!object_) RuntimePanic("invalid memory address or nil pointer dereference");
  return RE2::PartialMatch(re2::StringPiece(s.data(), s.size()), *object_->re);
}

const std::string& Regexp::String() const {
  if (!object_) RuntimePanic("invalid memory address or nil pointer dereference");
  return object_->expr;
}

std::optional<Regexp> AsRegexp(const Value& v) {
  Value content = v.Content();
  if (content.Is<Regexp>()) return content.As<Regexp>();
  if (!detail::isRegexpPointer(content)) return std::nullopt;
  return detail::RegexpAccess::fromPointer(content);
}

}  // namespace dyn
