// Throws and ThrowsWith, and what the package's reports show of an exception that a function under
// test threw: its type, its value and where it was thrown.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assert/assertions.h"
#include "assert/internal/call_sites.h"
#include "assert/internal/package.h"
#include "callstack/throw_site.h"
#include "dyn/format.h"
#include "dyn/panic.h"
#include "dyn/thrown.h"
#include "text/paths.h"

namespace assert {

namespace {

// A frame of the C++ runtime, its unwinder or the standard library compiled without debug info of
// its own (the throw helper behind std::vector::at): the throwing machinery, not a call site. The
// stack reader leaves out the leading ones already where it can tell their libraries.
bool isRuntimeFrame(const callstack::Frame& f) {
  if (!f.file.empty()) return false;
  const std::string_view name = f.function;
  return name.empty() || name.starts_with("__cxa") || name.starts_with("_Unwind") ||
         callstack::InNamespace(name, "std") || callstack::InNamespace(name, "__gnu_cxx") ||
         callstack::InNamespace(name, "__cxxabiv1");
}

// A function's name as the report shows it: without the compiler's clone suffixes
// (" [clone .constprop.0]"), which name no function of the user's.
std::string shownName(std::string_view function) {
  if (function.empty()) return "???";
  while (function.ends_with("]")) {
    size_t clone = function.rfind(" [clone ");
    if (clone == std::string_view::npos) break;
    function = function.substr(0, clone);
  }
  return std::string(function);
}

// What stands in place of "what happened instead" in a Throws failure.
std::string thrownText(const Caught& caught) {
  if (!caught.threw) return "\n\r\tThrown:\t\tnothing";
  dyn::Thrown thrown = dyn::DescribeThrown(caught.exception);
  std::string text = "\n\r\tThrown:\t\t" + thrown.type;
  if (thrown.panic) {
    text += "\n\r\tPanic value:\t" + *thrown.value;
  } else if (thrown.what) {
    text += "\n\r\twhat():\t\t" + *thrown.what;
  } else if (thrown.value) {
    text += "\n\r\tValue:\t\t" + *thrown.value;
  }
  return text + throwSiteText(caught.site);
}

std::string expectedText(const PanicTestFunc& f, const detail::ExpectedException& expected) {
  return dyn::Sprintf("func %#v should throw %s", f, dyn::TypeName(expected.type));
}

}  // namespace

Caught runCatching(const PanicTestFunc& f, bool locate) {
  try {
    dyn::RecoveryBarrier barrier;
    if (locate) {
      callstack::RunLocatingThrows(f);
    } else {
      f();
    }
  } catch (const dyn::Stop&) {
    if (locate) callstack::ForgetThrowSite();
    throw;  // the caller's check is ending on purpose: that is no exception of f's
  } catch (...) {
    Caught caught{true, std::current_exception(), {}};
    if (locate) {
      caught.site = callstack::ThrowStack(caught.exception);
      callstack::ForgetThrowSite();
    }
    return caught;
  }
  return {};
}

std::string throwSiteText(const callstack::Stack& site) {
  std::string text;
  for (const callstack::Frame& f : callstack::Resolve(site)) {
    if (isPackageOrPlatformFrame(f) || isRuntimeFrame(f)) continue;
    text += text.empty() ? "\n\r\tThrown at:\t" : "\n\r\t\t\t";
    text += shownName(f.function);
    text += "\n\r\t\t\t\t";
    text += f.file.empty() ? std::string("???") : std::string(text::LastPathElement(f.file));
    text += ":" + std::to_string(f.line);
  }
  return text;
}

std::optional<std::string> unexpectedValueText(const dyn::Thrown& thrown) {
  if (thrown.panic || !thrown.what) return thrown.value;
  return thrown.what;
}

std::string unexpectedTypeAndSiteText(const Caught& caught, const dyn::Thrown& thrown) {
  std::string text = thrown.panic ? "" : "\n\r\tThrown:\t\t" + thrown.type;
  return text + throwSiteText(caught.site);
}

namespace detail {

bool Throws(Handle t, const PanicTestFunc& f, const ExpectedException& expected,
            MsgAndArgs msgAndArgs) {
  Caught caught = runCatching(f, true);
  std::string what;
  if (caught.threw && expected.catches(caught.exception, &what)) return true;
  return Fail(t, expectedText(f, expected) + thrownText(caught), msgAndArgs);
}

bool ThrowsWith(Handle t, const PanicTestFunc& f, const ExpectedException& expected,
                std::string_view text, MsgAndArgs msgAndArgs) {
  Caught caught = runCatching(f, true);
  std::string what;
  const bool ofType = caught.threw && expected.catches(caught.exception, &what);
  if (ofType && what.find(text) != std::string::npos) return true;
  std::string failure = expectedText(f, expected) + dyn::Sprintf(" whose what() contains %q", text);
  if (!ofType) return Fail(t, failure + thrownText(caught), msgAndArgs);
  // The type's own what() (a class that is no std::exception has one of its own).
  failure += "\n\r\tThrown:\t\t" + dyn::DescribeThrown(caught.exception).type +
             "\n\r\twhat():\t\t" + what + throwSiteText(caught.site);
  return Fail(t, failure, msgAndArgs);
}

}  // namespace detail
}  // namespace assert
