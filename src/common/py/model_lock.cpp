#include "common/py/model_lock.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <cxxabi.h>
#include <mutex>
#include <new>
#include <thread>

#include <pthread.h>

namespace py = pybind11;

namespace rv::model_lock {

namespace {

// The lock itself. `guard` is held only for a few instructions and never while waiting for the
// interpreter's lock, so a thread that holds the interpreter's lock always gets it.
struct State {
    std::mutex guard;
    std::condition_variable freed;
    std::thread::id owner;  // empty when nobody holds the model lock
};

// Never destroyed: a thread may still hold or wait for it while the process ends.
State& state() {
    static State* s = [] {
        auto* made = new State;
        // A forked child has only the forking thread: a lock held by any other thread would never
        // be let go there (a process pool forked while another thread runs an analysis).
        pthread_atfork([] { state().guard.lock(); }, [] { state().guard.unlock(); },
                       [] {
                           State& st = state();
                           if (st.owner != std::this_thread::get_id()) st.owner = std::thread::id();
                           new (&st.freed) std::condition_variable();
                           st.guard.unlock();
                       });
        return made;
    }();
    return *s;
}

thread_local CallScope* current = nullptr;    // the innermost module call on this thread
thread_local const char* stepping = nullptr;  // the call whose step loop this thread is in

bool held_here() {
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    return st.owner == std::this_thread::get_id();
}

// Waits for the model lock with the interpreter's lock let go, looking for Ctrl-C a few times a
// second (only the main thread gets signals; elsewhere the look costs nothing).
void acquire() {
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    for (;;) {
        bool got = false;
        PyThreadState* saved = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> hold(st.guard);
            got = st.freed.wait_for(hold, std::chrono::milliseconds(100),
                                    [&] { return st.owner == std::thread::id(); });
            if (got) st.owner = me;
        }
        resume(saved);
        if (got) return;
        if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    }
}

void release();

}  // namespace

void resume(PyThreadState* saved) {
    try {
        PyEval_RestoreThread(saved);
    } catch (abi::__forced_unwind&) {
        wait_for_the_end();
    }
}

void wait_for_the_end() noexcept {
    // The process is ending: nothing of this call may run again.
    if (held_here()) release();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

namespace {

void release() {
    State& st = state();
    {
        std::lock_guard<std::mutex> hold(st.guard);
        st.owner = std::thread::id();
    }
    st.freed.notify_one();
}

}  // namespace

CallScope::CallScope(const char* name) : name_(name), outer_(current) {
    if (stepping) {
        PyErr_Format(PyExc_RuntimeError,
                     "%s() cannot run while %s() is running its analysis steps on this thread (a "
                     "signal handler or a callback called it): call it after %s() returns",
                     name, stepping, stepping);
        throw py::error_already_set();
    }
    current = this;
}

CallScope::~CallScope() {
    current = outer_;
    if (holds_) release();
}

void take() {
    CallScope* call = current;
    if (!call || held_here()) return;
    acquire();
    call->holds_ = true;
}

StepLoop::StepLoop() : outer_(stepping) {
    stepping = current ? current->name() : "a module function";
}

StepLoop::~StepLoop() { stepping = outer_; }

}  // namespace rv::model_lock
