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
    const char* ownerCall = nullptr;  // the module call that took the model lock
    // The thread that ends the process (it joined the other threads and runs the atexit hooks),
    // and when the end stops waiting for the module calls of other threads.
    std::thread::id endingThread;
    std::chrono::steady_clock::time_point endBy;
};

// Set once the end of the process is known (under `guard`, with `endingThread` and `endBy`), never
// cleared: from then on, module calls of other threads park.
std::atomic<bool> ending{false};

// Whether threading._shutdown is wrapped, so that the end is known before the atexit hooks run.
std::atomic<bool> threadsHooked{false};

// How often the atexit hook looks for Ctrl-C while it waits, and a wait for the model lock.
constexpr std::chrono::milliseconds kSignalLook{50};
constexpr std::chrono::milliseconds kLockLook{100};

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
                           if (st.owner != me) {
                               st.owner = std::thread::id();
                               st.ownerCall = nullptr;
                           }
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
// thread that ends it (the one that runs the atexit hooks).
bool parks_here() {
    if (!ending.load(std::memory_order_acquire)) return false;
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    return st.endingThread != std::this_thread::get_id();
}

// Parks this thread, which holds the interpreter's lock: lets it go for good and sleeps.
[[noreturn]] void park() {
    PyEval_SaveThread();
    wait_for_the_end();
}

// Makes the end of the process known, on the thread that ends it; the first mark starts the end's
// wait (kEndingWait) for the module calls of other threads.
void mark_ending() {
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    if (ending.load(std::memory_order_relaxed)) return;
    st.endingThread = std::this_thread::get_id();
    st.endBy = std::chrono::steady_clock::now() + kEndingWait;
    ending.store(true, std::memory_order_release);
}

// Waits for the model lock with the interpreter's lock let go, looking for Ctrl-C a few times a
// second (only the main thread gets signals; elsewhere the look costs nothing). A wait that the
// end of the process overtakes parks. On the thread that ends the process (an atexit hook's call)
// the wait lasts no longer than the end's: then the call is refused, as the holder is a call of
// another thread that has neither returned nor parked (blocked in the caller's code, say).
void acquire(const CallScope& call) {
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    for (;;) {
        park_if_ending();
        bool got = false, over = false;
        const char* holder = nullptr;
        PyThreadState* saved = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> hold(st.guard);
            const bool ends = ending.load(std::memory_order_relaxed) && st.endingThread == me;
            auto until = std::chrono::steady_clock::now() + kLockLook;
            if (ends) until = std::min(until, st.endBy);
            got = st.freed.wait_until(hold, until, [&] { return st.owner == std::thread::id(); });
            if (got) {
                st.owner = me;
                st.ownerCall = call.name();
            }
            over = !got && ends && std::chrono::steady_clock::now() >= st.endBy;
            holder = st.ownerCall;
        }
        // Also a wait that got the lock just as the end came: the lock goes on to the end's calls.
        if (parks_here()) wait_for_the_end();
        resume(saved);
        if (got) return;
        if (over) {
            PyErr_Format(
                PyExc_RuntimeError,
                "%s() cannot run: the process is ending while another thread's module "
                "call, %s(), is in flight (it has neither returned nor stopped within %d s)",
                call.name(), holder ? holder : "a module function",
                static_cast<int>(kEndingWait.count() / 1000));
            throw py::error_already_set();
        }
        if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    }
}

void release() {
    holding = false;
    State& st = state();
    {
        std::lock_guard<std::mutex> hold(st.guard);
        st.owner = std::thread::id();
        st.ownerCall = nullptr;
    }
    st.freed.notify_all();
}

// The atexit hook, the last of the end's waits: marks the process as ending where the end was not
// known yet (no threading module to wrap), then waits, with the interpreter's lock let go, until no
// other thread is inside an outermost module call, at most until the end's wait is over; Ctrl-C on
// the main thread stops the wait (the interpreter reports its KeyboardInterrupt and goes on
// ending).
PyObject* wait_for_module_calls(PyObject*, PyObject*) {
    mark_ending();
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    for (;;) {
        bool done = false, over = false;
        PyThreadState* saved = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> hold(st.guard);
            done = st.callsChanged.wait_until(
                hold, std::min(st.endBy, std::chrono::steady_clock::now() + kSignalLook), [&] {
                    return std::all_of(st.calls.begin(), st.calls.end(),
                                       [&](std::thread::id t) { return t == me; });
                });
            over = std::chrono::steady_clock::now() >= st.endBy;
        }
        resume(saved);
        if (done || over) break;
        if (PyErr_CheckSignals() < 0) return nullptr;
    }
    Py_RETURN_NONE;
}

PyMethodDef hookMethod = {"wait_for_module_calls", wait_for_module_calls, METH_NOARGS, nullptr};

// A call of as_callers_code's callable: `fn` with the arguments as they came, its result or its
// error as they go.
PyObject* call_callers_code(PyObject* fn, PyObject* args, PyObject* kwargs) {
    return into_callers_code([=] { return PyObject_Call(fn, args, kwargs); });
}

PyMethodDef callersCodeMethod = {
    "callers_code", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call_callers_code)),
    METH_VARARGS | METH_KEYWORDS, nullptr};

// threading._shutdown, wrapped: `original` joins the non-daemon threads (their module calls run to
// their end), then the end of the process is known, before any atexit hook runs. On 3.10 to 3.13
// the interpreter's end (Py_FinalizeEx) looks the function up by name in the threading module,
// calls it, and only then runs the atexit hooks, newest first; the hooks a script registers after
// the import would run before the module's own, and wait on another thread's call unbounded.
PyObject* join_then_mark(PyObject* original, PyObject*) {
    PyObject* joined = PyObject_CallNoArgs(original);
    // Also when the join was stopped (Ctrl-C): the interpreter reports it and goes on ending.
    mark_ending();
    return joined;
}

PyMethodDef joinMethod = {"_shutdown", join_then_mark, METH_NOARGS, nullptr};

// Wraps threading._shutdown once the threading module is imported (by the caller: this module
// never imports it), tried on every outermost call until then. A thread other than the main one
// is made by threading (its join is what the end waits for) or by _thread, whose threads the end
// never joins: with no threading module, the atexit hook alone marks the end.
void wrap_threads_shutdown() {
    if (threadsHooked.load(std::memory_order_relaxed)) return;
    PyObject* found = PyDict_GetItemString(PyImport_GetModuleDict(), "threading");
    if (!found) return;
    threadsHooked.store(true, std::memory_order_relaxed);
    const py::object threading = py::reinterpret_borrow<py::object>(found);
    const py::error_scope pending;  // a failure leaves the atexit hook to mark the end
    auto original =
        py::reinterpret_steal<py::object>(PyObject_GetAttrString(threading.ptr(), "_shutdown"));
    auto wrapped = py::reinterpret_steal<py::object>(
        original ? PyCFunction_New(&joinMethod, original.ptr()) : nullptr);
    if (!wrapped || PyObject_SetAttrString(threading.ptr(), "_shutdown", wrapped.ptr()) < 0)
        PyErr_Clear();
}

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
        if (st.owner == me) {
            st.owner = std::thread::id();
            st.ownerCall = nullptr;
        }
        std::erase(st.calls, me);
    }
    st.freed.notify_all();
    st.callsChanged.notify_all();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void park_if_ending() {
    if (parks_here()) park();
}

PyObject* as_callers_code(PyObject* fn) { return PyCFunction_New(&callersCodeMethod, fn); }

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
        wrap_threads_shutdown();
        // Looked at and entered in one step, so a call never slips in after the end's wait has
        // found none in flight.
        State& st = state();
        const std::thread::id me = std::this_thread::get_id();
        bool parks = false;
        {
            std::lock_guard<std::mutex> hold(st.guard);
            parks = ending.load(std::memory_order_relaxed) && st.endingThread != me;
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
    acquire(*call);
    holding = true;
    call->holds_ = true;
}

StepLoop::StepLoop() : call_(current), outer_(stepping) { stepping = this; }

StepLoop::~StepLoop() { stepping = outer_; }

}  // namespace rv::model_lock
