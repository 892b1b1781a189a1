// The throw sites of exceptions that escape RunLocatingThrows: the personality routine's stand-in
// reads the stack when the search phase finds the handler of runLocatingThrows, and that handler
// keeps what was read for the exception it catches.
#include "callstack/throw_site.h"

#include <dlfcn.h>
#include <unwind.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace callstack {
namespace {

// A search deeper than this keeps the innermost frames only.
constexpr size_t kMaxFrames = 256;

// What the search phase read for the exception it is about to hand to runLocatingThrows' handler.
struct Pending {
  bool read = false;
  std::vector<uintptr_t> pcs;
};
thread_local Pending pending;

// The site of the exception that last escaped a runLocatingThrows on this thread. Holding the
// exception keeps its address from being taken by another while the site is known.
struct Recorded {
  std::exception_ptr exception;
  std::vector<uintptr_t> pcs;
};
thread_local Recorded recorded;

// Set while this thread reads a stack: what the reading does is no throw of the program's.
thread_local bool reading = false;

[[gnu::noinline]] void holder(void (*run)(void*), void* body) {
  try {
    run(body);
  } catch (...) {
    if (pending.read) {
      // An exception that escapes again (rethrown by this handler further in, or by the body
      // after it was caught) keeps the site of its first escape.
      std::exception_ptr e = std::current_exception();
      if (e != recorded.exception) recorded = {std::move(e), std::move(pending.pcs)};
      pending = Pending();
    }
    throw;
  }
}

uintptr_t holderStart() { return reinterpret_cast<uintptr_t>(&holder); }

// The module (its load address) that holds `address`; 0 when unknown. Asked of every frame the
// search phase reads: where the C library has the lookup it offers unwinders, that is used rather
// than dladdr, which goes on to search the module's symbols.
uintptr_t moduleOf(const void* address) {
#ifdef DLFO_EH_SEGMENT_TYPE
  dl_find_object found{};
  return _dl_find_object(const_cast<void*>(address), &found) == 0
             ? reinterpret_cast<uintptr_t>(found.dlfo_map_start)
             : 0;
#else
  Dl_info info{};
  return dladdr(address, &info) != 0 ? reinterpret_cast<uintptr_t>(info.dli_fbase) : 0;
#endif
}

using Personality = _Unwind_Reason_Code (*)(int, _Unwind_Action, _Unwind_Exception_Class,
                                            _Unwind_Exception*, _Unwind_Context*);

// The runtime's personality routine, which this library's stands in front of.
Personality runtimePersonality() {
  static const Personality routine = [] {
    auto found = reinterpret_cast<Personality>(dlsym(RTLD_NEXT, "__gxx_personality_v0"));
    if (found == nullptr) {
      // Linked into a shared object loaded after the C++ runtime: ask the runtime itself.
      if (void* runtime = dlopen("libstdc++.so.6", RTLD_LAZY | RTLD_NOLOAD))
        found = reinterpret_cast<Personality>(dlsym(runtime, "__gxx_personality_v0"));
    }
    if (found == nullptr) {
      std::fputs("callstack: the C++ runtime's __gxx_personality_v0 was not found\n", stderr);
      std::abort();
    }
    return found;
  }();
  return routine;
}

// The module that holds the definition of `symbol` that the program's calls reach (a sanitizer's
// interceptor, where one stands in front of the runtime), or the one in `library`.
uintptr_t moduleOfSymbol(const char* symbol, const char* library = nullptr) {
  void* handle = RTLD_DEFAULT;
  if (library != nullptr) {
    handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return 0;
  }
  void* address = dlsym(handle, symbol);
  if (library != nullptr) dlclose(handle);
  return address != nullptr ? moduleOf(address) : 0;
}

// The reading of the stack from inside the search phase: the frames of the unwinder, of the
// runtime's throw and of any sanitizer's interceptors of them (the shared libraries the search
// runs in) come first and are left out, then the thrower's and those out to the body's call.
struct Reading {
  std::vector<uintptr_t> pcs;
  int physicalToDrop = 0;
  bool inRuntime = true;  // still in the leading frames of the unwinder and the throw
  uintptr_t ownModule = moduleOf(reinterpret_cast<const void*>(&holder));
  std::array<uintptr_t, 5> runtimeModules = {
      moduleOfSymbol("_Unwind_RaiseException"), moduleOfSymbol("__cxa_throw"),
      moduleOfSymbol("_Unwind_RaiseException", "libgcc_s.so.1"),
      moduleOfSymbol("__cxa_throw", "libstdc++.so.6"),
      moduleOf(reinterpret_cast<const void*>(runtimePersonality()))};

  bool isRuntime(uintptr_t pc) const {
    const uintptr_t module = moduleOf(reinterpret_cast<const void*>(pc));
    return module != 0 && module != ownModule &&
           std::find(runtimeModules.begin(), runtimeModules.end(), module) != runtimeModules.end();
  }
};

_Unwind_Reason_Code onFrame(_Unwind_Context* context, void* data) {
  auto& reading = *static_cast<Reading*>(data);
  int beforeInstruction = 0;
  uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0 || _Unwind_GetRegionStart(context) == holderStart()) return _URC_END_OF_STACK;
  if (reading.physicalToDrop > 0) {
    reading.physicalToDrop--;
    return _URC_NO_REASON;
  }
  if (reading.inRuntime) {
    if (reading.isRuntime(pc)) return _URC_NO_REASON;
    reading.inRuntime = false;
  }
  // A byte inside the call instruction, as CaptureStack records it, so that the line is the
  // call's.
  if (!beforeInstruction) pc--;
  reading.pcs.push_back(pc);
  return reading.pcs.size() == kMaxFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
}

[[gnu::noinline]] void readPending() {
  reading = true;
  try {
    Reading r;
    r.physicalToDrop = 2;  // this function and the stand-in
    r.pcs.reserve(32);
    _Unwind_Backtrace(onFrame, &r);
    pending.pcs = std::move(r.pcs);
    pending.read = true;
  } catch (...) {
    // Out of memory: the exception goes on without its site.
  }
  reading = false;
}

}  // namespace

namespace detail {
void runLocatingThrows(void (*run)(void*), void* body) { holder(run, body); }
}  // namespace detail

Stack ThrowStack(const std::exception_ptr& e) {
  if (!e || e != recorded.exception) return {};
  return Stack{recorded.pcs, 0};
}

std::vector<Frame> ThrowSite(const std::exception_ptr& e) { return Resolve(ThrowStack(e)); }

void ForgetThrowSite() { recorded = Recorded(); }

}  // namespace callstack

// The personality routine of the program's C++ frames. Weak, so that a copy of the runtime linked
// statically into the same program keeps its own and the link does not fail.
extern "C" [[gnu::weak]] _Unwind_Reason_Code __gxx_personality_v0(
    int version, _Unwind_Action actions, _Unwind_Exception_Class exceptionClass,
    _Unwind_Exception* exception, _Unwind_Context* context) {
  using namespace callstack;
  const _Unwind_Reason_Code result =
      runtimePersonality()(version, actions, exceptionClass, exception, context);
  if ((actions & _UA_SEARCH_PHASE) && result == _URC_HANDLER_FOUND &&
      _Unwind_GetRegionStart(context) == holderStart() && !reading)
    readPending();
  return result;
}

// What the library's link options name, so that a static link always takes the object file that
// holds the personality routine.
extern "C" void assert_callstack_throw_hook() {}
