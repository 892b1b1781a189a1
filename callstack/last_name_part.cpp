// Reading the last name part and the enclosing namespaces out of a demangled C++ name. The
// demangler's output is not a grammar we can hand to a parser: "<" and ">" are brackets in "f<int>"
// but operators in "operator<" or "decltype ({parm#1}->x)", so the scan below tells the two apart
// by context and never trusts a closing bracket it cannot match.
#include <string>
#include <string_view>

#include "callstack/callstack.h"
#include "callstack/internal/text_memo.h"

namespace callstack {
namespace {

constexpr std::string_view kAnonymousNamespace = "(anonymous namespace)";

// Spellings after the keyword "operator", longest first so that "<<=" is not read as "<".
constexpr std::string_view kOperatorSymbols[] = {
    "->*", "<<=", ">>=", "<=>", "()", "[]", "->", "<<", ">>", "<=", ">=", "==", "!=",
    "&&",  "||",  "++",  "--",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "+",
    "-",   "*",   "/",   "%",   "^",  "&",  "|",  "~",  "!",  "=",  "<",  ">",  ","};

// Word operators, written after "operator" and one blank; "new[]" before "new".
constexpr std::string_view kOperatorWords[] = {"new[]", "delete[]", "new", "delete", "co_await"};

bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

size_t identEnd(std::string_view s, size_t pos) {
  while (pos < s.size() && isIdentChar(s[pos])) ++pos;
  return pos;
}

bool isOpener(char c) { return c == '(' || c == '<' || c == '[' || c == '{'; }

char closerOf(char opener) {
  switch (opener) {
    case '(':
      return ')';
    case '<':
      return '>';
    case '[':
      return ']';
    default:
      return '}';
  }
}

// End of the operator spelled at `pos`, just after the keyword "operator"; `pos` itself when no
// symbol or word operator follows (a conversion operator, or the bare keyword).
size_t operatorSymbolEnd(std::string_view s, size_t pos) {
  const std::string_view rest = s.substr(pos);
  for (std::string_view symbol : kOperatorSymbols) {
    if (rest.starts_with(symbol)) return pos + symbol.size();
  }
  if (rest.starts_with("\"\"")) {  // user-defined literal: operator"" _km
    size_t end = pos + 2;
    if (end < s.size() && s[end] == ' ') ++end;
    return identEnd(s, end);
  }
  if (rest.starts_with(' ')) {
    for (std::string_view word : kOperatorWords) {
      const size_t end = pos + 1 + word.size();
      if (rest.substr(1).starts_with(word) && (end == s.size() || !isIdentChar(s[end]))) return end;
    }
  }
  return pos;
}

// Index just past the bracket that closes the one at `pos`, or the end of `s` when it never closes.
size_t skipGroup(std::string_view s, size_t pos) {
  std::string open(1, closerOf(s[pos]));  // stack of expected closers
  bool afterOperator = false;             // "operator< <int>": that "<" opens a template list
  ++pos;
  while (pos < s.size() && !open.empty()) {
    const char c = s[pos];
    if (isIdentChar(c)) {
      const size_t end = identEnd(s, pos);
      const bool isOperator = s.substr(pos, end - pos) == "operator";
      pos = isOperator ? operatorSymbolEnd(s, end) : end;
      afterOperator = isOperator && pos != end;
      continue;
    }
    if (c == '<') {
      // A template list follows a name; anything else is a comparison inside an expression.
      if (afterOperator || (pos > 0 && isIdentChar(s[pos - 1]))) open.push_back('>');
    } else if (c == '>' && s[pos - 1] == '-') {
      // member access "->" in an expression
    } else if (isOpener(c)) {
      open.push_back(closerOf(c));
    } else if (c == ')' || c == ']' || c == '}' || (c == '>' && open.back() == '>')) {
      // A round, square or curly closer also ends any "<" left open inside it.
      const size_t match = open.rfind(c);
      if (match != std::string::npos) open.resize(match);
    }
    if (c != ' ') afterOperator = false;
    ++pos;
  }
  return pos;
}

// End of a conversion operator's type, which runs up to the parameter list.
size_t conversionTypeEnd(std::string_view s, size_t pos) {
  while (pos < s.size() && s[pos] != '(') pos = isOpener(s[pos]) ? skipGroup(s, pos) : pos + 1;
  return pos;
}

// The name a demangled C++ name gives its function or object: `qualified` runs from the first
// scope of that name (after any return type) to the end of `last`, its last name part.
struct NameParts {
  std::string_view qualified;
  std::string_view last;
};

NameParts scanName(std::string_view s) {
  std::string_view name;  // the name part read last, at bracket depth zero
  size_t start = 0;       // where the qualified name began in s
  auto parts = [&] {
    const size_t end =
        name.empty() ? start : static_cast<size_t>(name.data() - s.data()) + name.size();
    return NameParts{s.substr(start, end > start ? end - start : 0), name};
  };
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const std::string_view rest = s.substr(i);
    if (rest.starts_with("::")) {
      name = {};
      i += 2;
    } else if (rest.starts_with(kAnonymousNamespace)) {
      name = rest.substr(0, kAnonymousNamespace.size());
      i += name.size();
    } else if (isIdentChar(c) || c == '~') {  // "~" starts a destructor's name
      const size_t wordEnd = identEnd(s, i + 1);
      size_t end = wordEnd;
      if (s.substr(i, wordEnd - i) == "operator") {
        end = operatorSymbolEnd(s, wordEnd);
        if (end == wordEnd && end < s.size() && s[end] == ' ') end = conversionTypeEnd(s, end);
      }
      name = s.substr(i, end - i);
      i = end;
    } else if (c == '{') {  // {lambda()#1}, {unnamed type#1}: a name of their own
      const size_t end = skipGroup(s, i);
      name = s.substr(i, end - i);
      i = end;
    } else if (c == '(') {
      const size_t end = skipGroup(s, i);
      if (name.empty()) {
        // No name before the bracket: a declarator such as "void (*ns::g<int>())()" holds the
        // name; any other group ("decltype (...)") is part of a return type.
        std::string_view inner = s.substr(i + 1, end - i - 1);
        if (inner.ends_with(')')) inner.remove_suffix(1);
        const size_t first = inner.find_first_not_of("*& ");
        if ((inner.starts_with('*') || inner.starts_with('&')) && first != std::string_view::npos) {
          s = inner.substr(first);
          i = start = 0;
        } else {
          i = end;
        }
      } else if (s.substr(end).starts_with("::")) {
        // The parameter list of a function whose local entity (a lambda, a local class) follows.
        name = {};
        i = end + 2;
      } else {
        return parts();  // the parameter list: qualifiers and clone suffixes follow
      }
    } else if (c == '<' || c == '[') {  // template arguments, ABI tags
      i = skipGroup(s, i);
    } else {
      // A blank ends a return type ("int ns::f<int>(int)") unless template arguments of an
      // operator follow ("operator< <int>"); any other stray character is dropped.
      if (c == ' ' && (i + 1 >= s.size() || s[i + 1] != '<')) {
        name = {};
        start = i + 1;
      }
      ++i;
    }
  }
  return parts();
}

// scanName through a memo (internal/text_memo.h): a call-site trace names every frame it passes,
// and the same functions come back in every trace, while scanning a long templated name costs
// thousands of instructions. Short names are scanned each time.
NameParts scanNameCached(std::string_view s) {
  constexpr size_t kShortName = 16;
  constexpr size_t kMostNames = 4096;
  if (s.size() <= kShortName) return scanName(s);
  struct Offsets {
    size_t qualifiedAt, qualifiedSize, lastAt, lastSize;
  };
  static auto* const memo = new TextMemo<Offsets>(kMostNames);
  const Offsets o = memo->Get(s, [](std::string_view name) {
    const NameParts parts = scanName(name);
    auto offset = [&](std::string_view part) {
      return static_cast<size_t>(part.empty() ? 0 : part.data() - name.data());
    };
    return Offsets{offset(parts.qualified), parts.qualified.size(), offset(parts.last),
                   parts.last.size()};
  });
  return {s.substr(o.qualifiedAt, o.qualifiedSize), s.substr(o.lastAt, o.lastSize)};
}

}  // namespace

std::string LastNamePart(std::string_view qualifiedName) {
  return std::string(scanNameCached(qualifiedName).last);
}

bool InNamespace(std::string_view qualifiedName, std::string_view ns) {
  // The qualified name is a part of the whole, so a name that nowhere holds "ns::" is outside
  // without a scan; most frames' names are.
  if (ns.empty()) return false;
  size_t at = qualifiedName.find(ns);
  while (at != std::string_view::npos && !qualifiedName.substr(at + ns.size()).starts_with("::"))
    at = qualifiedName.find(ns, at + 1);
  if (at == std::string_view::npos) return false;
  const std::string_view name = scanNameCached(qualifiedName).qualified;
  return !ns.empty() && name.starts_with(ns) && name.substr(ns.size()).starts_with("::");
}

}  // namespace callstack
