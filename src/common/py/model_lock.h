// One module call at a time on the live OpenSees model.
//
// OpenSees keeps one domain per process, and a long run lets other Python threads in between its
// chunks: a call from another thread would issue its commands into the running analysis (its
// integrator in force, its tester selection, its wipe under a running strain). So the first time a
// module call reaches OpenSees it takes the process-wide model lock, and keeps it until the call
// returns, whatever way it returns. A call from another thread waits for it with the interpreter's
// lock released, so the holder goes on; Ctrl-C still stops a wait on the main thread.
//
// On the holder's own thread, nested module calls go on (a sibling the call reaches by name, a
// caller's replacement of one). Only while the holder is inside its step loop is a module call
// refused: it can only come from a signal handler or a callback, and would change the analysis
// under the loop's feet.
#pragma once

#include <Python.h>

namespace rv::model_lock {

// PyEval_RestoreThread for a module call that let the interpreter's lock go (between the chunks of
// a long run, while it waits for the model lock). A daemon thread that asks for the lock back while
// the interpreter shuts down is ended there by pthread_exit, whose unwinding would run the call's
// destructors without the lock and end the process at the first catch that does not rethrow. Such
// a thread stays here instead, holding nothing (the model lock given up), until the process is
// gone.
void resume(PyThreadState* saved);

// Where such a thread stays: the model lock given up, asleep until the process is gone.
[[noreturn]] void wait_for_the_end() noexcept;

// One module call on this thread, from entry to return. Entering raises RuntimeError when this
// thread is inside a step loop; leaving lets go of the model lock when this call took it.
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
// already; waits while another thread holds it. Nothing outside a module call.
void take();

// The running call's step loop, from its first analysis step to its last: a module call arriving on
// this thread meanwhile is refused, naming the running function.
class StepLoop {
public:
    StepLoop();
    ~StepLoop();
    StepLoop(const StepLoop&) = delete;
    StepLoop& operator=(const StepLoop&) = delete;

private:
    const char* outer_;
};

}  // namespace rv::model_lock
