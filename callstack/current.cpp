// Walking the calling thread's stack: the unwinder of the C++ runtime gives the code addresses,
// the debugging session of the process (internal/session.h) turns each into frames, inlined calls
// included, from the debug info of the module that holds it.
#include <unwind.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "callstack/callstack.h"
#include "callstack/internal/session.h"

namespace callstack {
namespace {

// The code addresses of the calling thread, innermost first, each a byte inside its call
// instruction (the return address minus one), so that line lookups name the call's line.
struct PcList {
  std::vector<uintptr_t> pcs;
};

// The code address of an unwinder's frame, or 0 at the end of the stack.
uintptr_t framePc(_Unwind_Context* context) {
  int beforeInstruction = 0;
  uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc != 0 && !beforeInstruction) pc--;
  return pc;
}

_Unwind_Reason_Code onUnwindFrame(_Unwind_Context* context, void* data) {
  const uintptr_t pc = framePc(context);
  if (pc == 0) return _URC_END_OF_STACK;
  static_cast<PcList*>(data)->pcs.push_back(pc);
  return _URC_NO_REASON;
}

// The code addresses above the caller's caller of this function: not inlined, so that exactly
// two physical frames (this one and the public function that called it) are left out.
[[gnu::noinline]] std::vector<uintptr_t> captureAbove() {
  PcList list;
  list.pcs.reserve(32);
  _Unwind_Backtrace(onUnwindFrame, &list);
  list.pcs.erase(list.pcs.begin(), list.pcs.begin() + std::min<size_t>(2, list.pcs.size()));
  return std::move(list.pcs);
}

// Hands the frames at one code address after another to a visitor, leaving out the first `skip`.
class FrameFeed {
 public:
  FrameFeed(const FrameVisitor& visit, int skip)
      : visit_(visit), skip_(skip <= 0 ? 0 : static_cast<size_t>(skip)) {}

  // False once the visitor has asked to stop.
  bool Feed(uintptr_t pc) {
    for (const Frame& frame : session_.Resolve(pc)) {
      if (dropped_ < skip_) {
        dropped_++;
        continue;
      }
      if (!visit_(frame)) return false;
    }
    return true;
  }

 private:
  const FrameVisitor& visit_;
  const size_t skip_;
  size_t dropped_ = 0;
  Session& session_ = Session::Get();
};

void resolveFrames(const Stack& stack, const FrameVisitor& visit) {
  FrameFeed feed(visit, stack.skip);
  for (const uintptr_t pc : stack.pcs) {
    if (!feed.Feed(pc)) return;
  }
}

// A walk that resolves each frame as the unwinder reaches it, so that the unwinding stops where
// the visitor does: a report's walk ends at the check, well short of the thread's start.
struct LiveWalk {
  FrameFeed feed;
  int physicalToDrop;
  std::exception_ptr error;  // thrown by the visitor, rethrown once the unwinder has returned
};

_Unwind_Reason_Code onLiveFrame(_Unwind_Context* context, void* data) {
  auto& walk = *static_cast<LiveWalk*>(data);
  const uintptr_t pc = framePc(context);
  if (pc == 0) return _URC_END_OF_STACK;
  if (walk.physicalToDrop > 0) {
    walk.physicalToDrop--;
    return _URC_NO_REASON;
  }
  try {
    return walk.feed.Feed(pc) ? _URC_NO_REASON : _URC_END_OF_STACK;
  } catch (...) {
    walk.error = std::current_exception();
    return _URC_END_OF_STACK;
  }
}

// Walks the frames above the caller's caller of this function: not inlined, so that exactly two
// physical frames (this one and the public function that called it) are left out.
[[gnu::noinline]] void walkAbove(const FrameVisitor& visit, int skip) {
  LiveWalk walk{FrameFeed(visit, skip), 2, nullptr};
  _Unwind_Backtrace(onLiveFrame, &walk);
  if (walk.error) std::rethrow_exception(walk.error);
}

}  // namespace

[[gnu::noinline]] Stack CaptureStack(int skip) {
  Stack stack{captureAbove(), skip};
  asm volatile("" ::: "memory");  // keeps this frame: no tail call
  return stack;
}

void Walk(const Stack& stack, const FrameVisitor& visit) { resolveFrames(stack, visit); }

std::vector<Frame> Resolve(const Stack& stack) {
  std::vector<Frame> frames;
  auto collect = [&frames](const Frame& frame) {
    frames.push_back(frame);
    return true;
  };
  resolveFrames(stack, FrameVisitor(collect));
  return frames;
}

[[gnu::noinline]] void Walk(const FrameVisitor& visit, int skip) {
  walkAbove(visit, skip);
  asm volatile("" ::: "memory");  // keeps this frame: no tail call
}

[[gnu::noinline]] std::vector<Frame> Current(int skip) {
  std::vector<Frame> frames = Resolve(Stack{captureAbove(), skip});
  asm volatile("" ::: "memory");  // keeps this frame: no tail call
  return frames;
}

#if defined(__SANITIZE_THREAD__)
#define CALLSTACK_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CALLSTACK_UNDER_TSAN 1
#endif
#endif
#ifdef CALLSTACK_UNDER_TSAN
namespace {
// The first walk sets up the debugging session and the unwinder's caches of the loaded modules
// (inside dl_iterate_phdr), which ThreadSanitizer's interceptors can dead-lock against when it
// happens on a worker thread. Under ThreadSanitizer that first walk therefore happens before main,
// on the main thread, before any other thread exists.
[[maybe_unused]] const bool setUpBeforeMain = (Current(), true);
}  // namespace
#endif

}  // namespace callstack
