// The throw sites of exceptions: the interposed throw entry records the code addresses at the
// throw point in a table keyed by the exception object's address, and the object's destruction
// removes them again.
//
// The runtime lets a throw name the function that destroys its object; the interposer hands it
// one of its own that forgets the site and then runs the original, so an entry lives exactly as
// long as its exception, however many exception_ptrs, threads and rethrows it passes through.
#include "callstack/throw_site.h"

#include <dlfcn.h>
#include <unwind.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace callstack {
namespace {

using Destructor = void (*)(void*);

struct Site {
  Destructor destroy;  // the thrown object's own destructor; null for a trivial one
  std::vector<uintptr_t> pcs;
};

// The sites of the exceptions alive, in shards by object address so that threads throwing at the
// same time seldom wait for each other.
class SiteTable {
 public:
  static SiteTable& Get() {
    static SiteTable* const table = new SiteTable();  // never destroyed: throws may run at exit
    return *table;
  }

  void Add(const void* object, Site site) {
    Shard& s = shard(object);
    std::lock_guard lock(s.mu);
    s.sites.insert_or_assign(object, std::move(site));
  }

  // Forgets the site of `object` and returns its destructor.
  Destructor Remove(const void* object) {
    Shard& s = shard(object);
    std::lock_guard lock(s.mu);
    auto it = s.sites.find(object);
    if (it == s.sites.end()) return nullptr;
    Destructor destroy = it->second.destroy;
    s.sites.erase(it);
    return destroy;
  }

  std::vector<uintptr_t> Pcs(const void* object) {
    Shard& s = shard(object);
    std::lock_guard lock(s.mu);
    auto it = s.sites.find(object);
    return it == s.sites.end() ? std::vector<uintptr_t>() : it->second.pcs;
  }

 private:
  struct Shard {
    std::mutex mu;
    std::unordered_map<const void*, Site> sites;
  };
  Shard& shard(const void* object) {
    // Exception objects are aligned to 16 bytes: the low bits say nothing.
    return shards_[(reinterpret_cast<uintptr_t>(object) >> 4) % shards_.size()];
  }
  std::array<Shard, 16> shards_;
};

thread_local const ThrowSiteScope* innermostScope = nullptr;
thread_local const void* innermostFrame = nullptr;
// Set while this thread records a site: a throw inside the recording (an allocation failing)
// records nothing.
thread_local bool recording = false;

// A throw deeper than this below its scope keeps its innermost frames only.
constexpr size_t kMaxFrames = 256;

struct Capture {
  std::vector<uintptr_t> pcs;
  const void* bound;   // the innermost scope's frame address
  int physicalToDrop;  // the interposer's own frame
};

_Unwind_Reason_Code onFrame(_Unwind_Context* context, void* data) {
  auto& capture = *static_cast<Capture*>(data);
  int beforeInstruction = 0;
  uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0) return _URC_END_OF_STACK;
  if (capture.physicalToDrop > 0) {
    capture.physicalToDrop--;
    return _URC_NO_REASON;
  }
  // The unwinder's CFA of a frame's context is the CFA of the frame it called: the frame's own
  // stack pointer at that call. A frame whose stack lies above the scope's frame address is
  // further out than the function that armed the scope.
  if (_Unwind_GetCFA(context) > reinterpret_cast<uintptr_t>(capture.bound))
    return _URC_END_OF_STACK;
  // A byte inside the call instruction, as CaptureStack records it, so that the line is the
  // call's.
  if (!beforeInstruction) pc--;
  capture.pcs.push_back(pc);
  return capture.pcs.size() == kMaxFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// Runs in place of the thrown object's destructor.
void destroyRecorded(void* object) {
  if (Destructor destroy = SiteTable::Get().Remove(object)) destroy(object);
}

using ThrowEntry = void (*)(void*, std::type_info*, Destructor);

// The runtime's throw entry that this library's stands in front of.
ThrowEntry runtimeThrow() {
  static const ThrowEntry entry = [] {
    auto found = reinterpret_cast<ThrowEntry>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (found == nullptr) {
      // Linked into a shared object loaded after the C++ runtime: ask the runtime itself.
      if (void* runtime = dlopen("libstdc++.so.6", RTLD_LAZY | RTLD_NOLOAD))
        found = reinterpret_cast<ThrowEntry>(dlsym(runtime, "__cxa_throw"));
    }
    if (found == nullptr) {
      std::fputs("callstack: the C++ runtime's __cxa_throw was not found\n", stderr);
      std::abort();
    }
    return found;
  }();
  return entry;
}

std::vector<uintptr_t> recordedPcs(const std::exception_ptr& e) {
  // An exception_ptr of libstdc++ is the address of the exception object and nothing else; the
  // interposer sees the same address.
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  const void* object = nullptr;
  std::memcpy(&object, &e, sizeof object);
  if (object == nullptr) return {};
  return SiteTable::Get().Pcs(object);
}

}  // namespace

ThrowSiteScope::ThrowSiteScope(const void* frame) : frame_(frame), outer_(innermostScope) {
  innermostScope = this;
  innermostFrame = frame_;
}

ThrowSiteScope::~ThrowSiteScope() {
  innermostScope = outer_;
  innermostFrame = outer_ ? outer_->frame_ : nullptr;
}

Stack ThrowStack(const std::exception_ptr& e) { return Stack{recordedPcs(e), 0}; }

std::vector<Frame> ThrowSite(const std::exception_ptr& e) { return Resolve(ThrowStack(e)); }

}  // namespace callstack

// The throw entry of the program. Weak, so that a copy of the runtime linked statically into the
// same program keeps its own and the link does not fail.
extern "C" [[gnu::weak, noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                                    callstack::Destructor destroy) {
  using namespace callstack;
  const void* bound = innermostFrame;
  if (bound != nullptr && !recording) {
    recording = true;
    try {
      Capture capture{{}, bound, 1};
      capture.pcs.reserve(16);
      _Unwind_Backtrace(onFrame, &capture);
      SiteTable::Get().Add(object, Site{destroy, std::move(capture.pcs)});
      destroy = destroyRecorded;
    } catch (...) {
      // Out of memory: the exception goes on without its site.
    }
    recording = false;
  }
  runtimeThrow()(object, type, destroy);
  __builtin_unreachable();
}

// What the library's link options name, so that a static link always takes the object file that
// holds the throw entry.
extern "C" void assert_callstack_throw_hook() {}
