#pragma once

// An alternate signal stack for the calling thread. A handler installed with SA_ONSTACK (the
// crash reporter's) runs there, so it still runs when the thread's own stack has overflowed;
// without one, a stack overflow kills the process before any report is written.
//
// The engine gives the thread that creates it one (the main thread), and every thread the
// game starts calls this first. Calling it again on the same thread does nothing; a thread
// that already has one (a sanitizer's) keeps it. The stack is freed when the thread ends.

namespace eng {

void installSignalStack();

// The calling thread's alternate signal stack is switched on.
bool hasSignalStack();

} // namespace eng
