// Which check started each thread of the process, so that a panic escaping a thread is blamed on
// the check that started it, also when that check ended long before (a thread it left running).
// For the check runner (check_thread.cpp).
//
// Threads are told apart by their kernel thread ids, as /proc/self/task lists them. The threads
// alive when the first entry starts were started by no check. When an entry has ended, the
// threads alive that were not listed yet are that entry's: it started them, or a thread it started
// did. A thread not listed yet is the running entry's, and so is the thread the entries run on
// (ListEntryThread). Threads that have ended are forgotten, so a reused id is listed anew. Where
// /proc cannot be read, every thread is the running entry's.
#pragma once

#include "harness/t.h"

namespace harness::detail {

// An entry starts now: on the first call, the threads alive belong to no check.
void ListThreadsBeforeFirstEntry();

// `t`'s entry has ended: the threads alive that are not listed yet are its.
void ListThreadsLeftBy(const T& t);

// The calling thread is the one the entries run on.
void ListEntryThread();

// The handle of the entry that started the calling thread: `running` (the entry that runs, or
// nullptr) when the thread is not listed, nullptr when it was alive before the first entry.
const T* StarterOfThisThread(const T* running);

}  // namespace harness::detail
