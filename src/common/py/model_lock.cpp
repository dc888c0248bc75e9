#include "common/py/model_lock.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <pthread.h>

namespace py = pybind11;

namespace rv::model_lock {

namespace {

// The lock itself, and the outermost module calls in flight. `guard` is held only for a few
// instructions and never while waiting for the interpreter's lock, so a thread that holds the
// interpreter's lock always gets it.
struct State {
    std::mutex guard;
    std::condition_variable freed;
    std::thread::id owner;  // empty when nobody holds the model lock
    // One entry per thread inside an outermost module call that has neither returned nor parked.
    std::vector<std::thread::id> calls;
    std::condition_variable callsChanged;
    std::thread::id hookThread;  // the thread that ran the atexit hook
};

// Set by the atexit hook (under `guard`, with `hookThread`), never cleared: from then on, module
// calls of other threads park.
std::atomic<bool> ending{false};

// How often the atexit hook looks for Ctrl-C while it waits.
constexpr std::chrono::milliseconds kSignalLook{50};

// Never destroyed: a thread may still hold or wait for it while the process ends.
State& state() {
    static State* s = [] {
        auto* made = new State;
        // A forked child has only the forking thread: a lock held by any other thread would never
        // be let go there, and no call of another thread will ever return there (a process pool
        // forked while another thread runs an analysis; a child that ends and runs the hook).
        pthread_atfork([] { state().guard.lock(); }, [] { state().guard.unlock(); },
                       [] {
                           State& st = state();
                           const std::thread::id me = std::this_thread::get_id();
                           if (st.owner != me) st.owner = std::thread::id();
                           std::erase_if(st.calls, [&](std::thread::id t) { return t != me; });
                           new (&st.freed) std::condition_variable();
                           new (&st.callsChanged) std::condition_variable();
                           st.guard.unlock();
                       });
        return made;
    }();
    return *s;
}

thread_local CallScope* current = nullptr;        // the innermost module call on this thread
thread_local const StepLoop* stepping = nullptr;  // the step loop this thread is in
thread_local bool holding = false;                // this thread holds the model lock

// Whether a module call on this thread must park: the process is ending and this is not the
// thread that runs the atexit hook.
bool parks_here() {
    if (!ending.load(std::memory_order_acquire)) return false;
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    return st.hookThread != std::this_thread::get_id();
}

// Parks this thread, which holds the interpreter's lock: lets it go for good and sleeps.
[[noreturn]] void park() {
    PyEval_SaveThread();
    wait_for_the_end();
}

// Waits for the model lock with the interpreter's lock let go, looking for Ctrl-C a few times a
// second (only the main thread gets signals; elsewhere the look costs nothing). A wait that the
// end of the process overtakes parks.
void acquire() {
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    for (;;) {
        park_if_ending();
        bool got = false;
        PyThreadState* saved = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> hold(st.guard);
            got = st.freed.wait_for(hold, std::chrono::milliseconds(100),
                                    [&] { return st.owner == std::thread::id(); });
            if (got) st.owner = me;
        }
        if (!got && parks_here()) wait_for_the_end();
        resume(saved);
        if (got) return;
        if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    }
}

void release() {
    holding = false;
    State& st = state();
    {
        std::lock_guard<std::mutex> hold(st.guard);
        st.owner = std::thread::id();
    }
    st.freed.notify_one();
}

// The atexit hook: marks the process as ending, then waits, with the interpreter's lock let go,
// until no other thread is inside an outermost module call, at most kEndingWait; Ctrl-C on the
// main thread stops the wait (the interpreter reports its KeyboardInterrupt and goes on ending).
PyObject* wait_for_module_calls(PyObject*, PyObject*) {
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> hold(st.guard);
        st.hookThread = me;
        ending.store(true, std::memory_order_release);
    }
    const auto deadline = std::chrono::steady_clock::now() + kEndingWait;
    for (;;) {
        bool done = false;
        PyThreadState* saved = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> hold(st.guard);
            done = st.callsChanged.wait_until(
                hold, std::min(deadline, std::chrono::steady_clock::now() + kSignalLook), [&] {
                    return std::all_of(st.calls.begin(), st.calls.end(),
                                       [&](std::thread::id t) { return t == me; });
                });
        }
        resume(saved);
        if (done || std::chrono::steady_clock::now() >= deadline) break;
        if (PyErr_CheckSignals() < 0) return nullptr;
    }
    Py_RETURN_NONE;
}

PyMethodDef hookMethod = {"wait_for_module_calls", wait_for_module_calls, METH_NOARGS, nullptr};

}  // namespace

void resume(PyThreadState* saved) {
    try {
        PyEval_RestoreThread(saved);
    } catch (...) {  // only the unwinding that ends the thread comes out of it
        wait_for_the_end();
    }
}

void wait_for_the_end() noexcept {
    // The process is ending: nothing of this call may run again.
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> hold(st.guard);
        if (st.owner == me) st.owner = std::thread::id();
        std::erase(st.calls, me);
    }
    st.freed.notify_one();
    st.callsChanged.notify_all();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void park_if_ending() {
    if (parks_here()) park();
}

bool register_at_exit() {
    auto hook = py::reinterpret_steal<py::object>(PyCFunction_New(&hookMethod, nullptr));
    if (!hook) return false;
    // A built-in module: nothing is read from disk.
    auto atexit = py::reinterpret_steal<py::object>(PyImport_ImportModule("atexit"));
    if (!atexit) return false;
    auto done = py::reinterpret_steal<py::object>(
        PyObject_CallMethod(atexit.ptr(), "register", "O", hook.ptr()));
    return static_cast<bool>(done);
}

CallScope::CallScope(const char* name) : name_(name), outer_(current) {
    if (!outer_) {
        // Looked at and entered in one step, so a call never slips in after the hook has found
        // none in flight.
        State& st = state();
        const std::thread::id me = std::this_thread::get_id();
        bool parks = false;
        {
            std::lock_guard<std::mutex> hold(st.guard);
            parks = ending.load(std::memory_order_relaxed) && st.hookThread != me;
            if (!parks) st.calls.push_back(me);
        }
        if (parks) park();
    }
    current = this;
}

CallScope::~CallScope() {
    current = outer_;
    if (holds_) release();
    if (outer_) return;
    State& st = state();
    {
        std::lock_guard<std::mutex> hold(st.guard);
        std::erase(st.calls, std::this_thread::get_id());
    }
    st.callsChanged.notify_all();
}

void take() {
    CallScope* call = current;
    if (!call) return;
    if (stepping && stepping->call() != call) {
        const char* running = stepping->name();
        PyErr_Format(PyExc_RuntimeError,
                     "%s() cannot run while %s() is running its analysis steps on this thread (a "
                     "signal handler or a callback called it): call it after %s() returns",
                     call->name(), running, running);
        throw py::error_already_set();
    }
    if (holding) return;
    acquire();
    holding = true;
    call->holds_ = true;
}

StepLoop::StepLoop() : call_(current), outer_(stepping) { stepping = this; }

StepLoop::~StepLoop() { stepping = outer_; }

}  // namespace rv::model_lock
