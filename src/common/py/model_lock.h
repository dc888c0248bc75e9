// One module call at a time on the live OpenSees model, and a clean end of the process while
// other threads are inside module calls.
//
// OpenSees keeps one domain per process, and a long run lets other Python threads in between its
// chunks: a call from another thread would issue its commands into the running analysis (its
// integrator in force, its tester selection, its wipe under a running strain). pyplot keeps one
// registry of figures per process too, and a drawing's fresh figure name holds only while no other
// drawing opens one. So a module call takes the process-wide model lock by name, with take(), where
// it first reaches either: the OpenSees facade's commands, pyplot, the axes and the artist layer
// call it. The call keeps the lock until it returns, whatever way it returns; a call that reaches
// neither (round_to_N) never waits. A call from another thread waits for it with the interpreter's
// lock released, so the holder goes on; Ctrl-C still stops a wait on the main thread.
//
// On the holder's own thread, nested module calls go on (a sibling the call reaches by name, a
// caller's replacement of one). Only while the holder is inside its step loop is a nested call
// refused, where it would take the lock: it can only come from a signal handler or a callback, and
// would change the analysis or its figure under the loop's feet. Caller code the holder runs (a
// replaced sibling) runs under the lock: work it hands to another thread that calls the module
// waits for the holder, which waits for that work, for ever.
//
// The end of the process: the shutting-down interpreter ends a daemon thread with pthread_exit
// where it asks for the interpreter's lock back, and the unwinding would run the call's destructors
// without that lock. So the end is made known once the interpreter has joined the non-daemon
// threads and before it runs any atexit hook (threading._shutdown is wrapped; an atexit hook,
// registered at import, where no threading module could be imported). From then on, a module call
// of another thread parks for good, asleep without the interpreter's lock, at its next chunk
// boundary, where it would wait for the model lock, where it would run the caller's code and where
// a new outermost call would start; nested calls, and every call on the thread that ends the
// process (an atexit hook may call the module), go on. The end waits at most kEndingWait for the
// other threads' calls to return or park (Ctrl-C stops it): a hook's call waits for the model lock
// no longer (then it is refused), and the module's atexit hook waits out the rest of it. The
// callbacks that the shutdown step runs before it joins the threads (threading._register_atexit)
// wait as long for a daemon thread's call, out of the same wait, and for a non-daemon one's until
// it returns.
#pragma once

#include <Python.h>

#include <chrono>
#include <exception>

namespace rv::model_lock {

// How long the end of the process waits, in all, for the module calls of other threads to return
// or park.
inline constexpr std::chrono::milliseconds kEndingWait{2000};

// PyEval_RestoreThread for a module call that let the interpreter's lock go (between the chunks of
// a long run, while it waits for the model lock). A daemon thread that asks for the lock back while
// the interpreter shuts down is ended there by pthread_exit, whose unwinding would run the call's
// destructors without the lock and end the process at the first catch that does not rethrow. Such
// a thread stays here instead, holding nothing (the model lock given up), until the process is
// gone.
void resume(PyThreadState* saved);

// Where such a thread stays: the model lock given up, its call no longer waited for, asleep until
// the process is gone. Called without the interpreter's lock.
[[noreturn]] void wait_for_the_end() noexcept;

// Inside a catch: whether what was caught is the unwinding that ends the thread (pthread_exit's,
// which is no C++ exception) rather than an exception of the module's.
inline bool thread_ending() { return !std::current_exception(); }

// Parks this thread for good (the interpreter's lock let go, then wait_for_the_end) when the
// process is ending and this is not the thread that ends it; else returns at once.
void park_if_ending();

// The one way into the caller's own code (an iterator's __next__, a callback): `raw` is a C-API
// call, with no pybind11 object alive inside it. The caller's code may wait for the interpreter's
// lock and be ended there by the shutting-down interpreter: that unwinding stops here, before any
// destructor of the module's, and the thread stays asleep. The call parks before and after when
// the process is ending. Returns what `raw` returns (a new reference or NULL).
template <typename Raw>
PyObject* into_callers_code(Raw&& raw) {
    park_if_ending();
    PyObject* result = nullptr;
    try {
        result = raw();
    } catch (...) {
        if (thread_ending()) wait_for_the_end();
        throw;
    }
    park_if_ending();
    return result;
}

// `fn` as a callable whose every call goes into it through into_callers_code: for the caller's code
// the module reaches by name (a sibling the caller replaced, pyplot.show, IPython's display,
// random.randint), called as any function is, with pybind11's own call syntax. A new reference,
// or NULL with an exception set.
PyObject* as_callers_code(PyObject* fn);

// Registers the atexit hook, the end's last wait, then imports threading (where that is right: see
// compat::imports_threading_rightly) and wraps its _shutdown, which marks the end; the exec step
// calls it once.
bool hook_the_end();

// One module call on this thread, from entry to return. Entering parks when the process is ending
// (an outermost call on another thread than the one ending it), and wraps threading._shutdown again
// when the threading module holds another one (reloaded, imported afresh); leaving lets go of the
// model lock when this call took it.
class CallScope {
public:
    explicit CallScope(const char* name);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    const char* name() const { return name_; }

private:
    friend void take();
    const char* name_;
    CallScope* outer_;
    bool holds_ = false;
};

// Takes the model lock for the module call running on this thread, unless this thread holds it
// already; waits while another thread holds it. Raises RuntimeError, naming both calls, for a call
// that arrived while this thread is inside another call's step loop, and for a call of the thread
// ending the process whose wait outlasts the end's. Nothing outside a module call.
void take();

// The running call's step loop, from its first analysis step to its last: a module call arriving on
// this thread meanwhile is refused where it would take the model lock, naming the running function.
class StepLoop {
public:
    StepLoop();
    ~StepLoop();
    StepLoop(const StepLoop&) = delete;
    StepLoop& operator=(const StepLoop&) = delete;

    const CallScope* call() const { return call_; }
    const char* name() const { return call_ ? call_->name() : "a module function"; }

private:
    const CallScope* call_;
    const StepLoop* outer_;
};

}  // namespace rv::model_lock
