#include "common/py/model_lock.h"

#include "common/py/compat.h"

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
    std::thread::id owner;         // empty when nobody holds the model lock
    unsigned long ownerIdent = 0;  // the owner's Python thread ident (threading's Thread.ident)
    // One entry per thread inside an outermost module call that has neither returned nor parked.
    std::vector<std::thread::id> calls;
    std::condition_variable callsChanged;
    const char* ownerCall = nullptr;  // the module call that took the model lock
    // The thread that ends the process (it joined the other threads and runs the atexit hooks),
    // and when the end stops waiting for the module calls of other threads.
    std::thread::id endingThread;
    std::chrono::steady_clock::time_point endBy;
    // The thread running the interpreter's shutdown step (threading._shutdown), from its start:
    // the callbacks of threading._register_atexit run there before the join. How long its calls
    // have waited there for daemon threads' calls counts towards the end's wait.
    std::thread::id closingThread;
    std::chrono::steady_clock::duration spent{};
    // The names the look for threading._shutdown reads on every outermost call, made once.
    py::object threadingName, shutdownName;
};

// Set once the end of the process is known (under `guard`, with `endingThread` and `endBy`), never
// cleared: from then on, module calls of other threads park.
std::atomic<bool> ending{false};

// Set once the interpreter's shutdown step has begun (under `guard`, with `closingThread`).
std::atomic<bool> closing{false};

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
                               st.ownerIdent = 0;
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
// wait (kEndingWait, less what the shutdown step's callbacks already waited for daemon threads'
// calls) for the module calls of other threads.
void mark_ending() {
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    if (ending.load(std::memory_order_relaxed)) return;
    st.endingThread = std::this_thread::get_id();
    st.endBy = std::chrono::steady_clock::now() +
               std::max<std::chrono::steady_clock::duration>(kEndingWait - st.spent, {});
    ending.store(true, std::memory_order_release);
}

// The interpreter's shutdown step begins on this thread: its callbacks (threading._register_atexit,
// which concurrent.futures uses) run before the join, while the other threads still run and no call
// parks.
void begin_closing() {
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    if (closing.load(std::memory_order_relaxed)) return;
    st.closingThread = std::this_thread::get_id();
    closing.store(true, std::memory_order_release);
}

// Whether this thread runs the shutdown step's callbacks: the step has begun here and the end is
// not marked yet.
bool closes_here() {
    if (!closing.load(std::memory_order_acquire)) return false;
    State& st = state();
    std::lock_guard<std::mutex> hold(st.guard);
    return !ending.load(std::memory_order_relaxed) &&
           st.closingThread == std::this_thread::get_id();
}

// Whether the model lock's holder is a thread the end does not join: a daemon thread of
// `threading`, or one it does not know (made by _thread, or by C code; started through a threading
// module the script has since imported afresh). Asked with the interpreter's lock held; what
// cannot be told counts as a daemon, whose wait is bounded.
bool holder_is_daemon() {
    State& st = state();
    unsigned long ident = 0;
    {
        std::lock_guard<std::mutex> hold(st.guard);
        ident = st.ownerIdent;
    }
    if (!ident) return false;
    if (!st.threadingName) return true;
    PyObject* threading = PyDict_GetItemWithError(PyImport_GetModuleDict(), st.threadingName.ptr());
    if (!threading) {
        PyErr_Clear();
        return true;
    }
    const py::error_scope pending;  // nothing asked here may stay raised
    auto threads =
        py::reinterpret_steal<py::object>(PyObject_CallMethod(threading, "enumerate", nullptr));
    if (!threads || !PyList_Check(threads.ptr())) return true;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(threads.ptr()); ++i) {
        PyObject* thread = PyList_GET_ITEM(threads.ptr(), i);
        auto id = py::reinterpret_steal<py::object>(PyObject_GetAttrString(thread, "ident"));
        if (!id || !PyLong_Check(id.ptr()) || PyLong_AsUnsignedLong(id.ptr()) != ident) {
            PyErr_Clear();
            continue;
        }
        auto daemon = py::reinterpret_steal<py::object>(PyObject_GetAttrString(thread, "daemon"));
        return !daemon || PyObject_IsTrue(daemon.ptr()) != 0;
    }
    return true;
}

// Waits for the model lock with the interpreter's lock let go, looking for Ctrl-C a few times a
// second (only the main thread gets signals; elsewhere the look costs nothing). A wait that the
// end of the process overtakes parks. On the thread that ends the process (an atexit hook's call)
// the wait lasts no longer than the end's: then the call is refused, as the holder is a call of
// another thread that has neither returned nor parked (blocked in the caller's code, say). So does
// a wait of a shutdown callback's call (before the end is marked) behind a daemon thread's call,
// its time taken from the end's; behind a non-daemon thread's call it waits, as that thread runs
// to its end before the process ends.
void acquire(const CallScope& call) {
    State& st = state();
    const std::thread::id me = std::this_thread::get_id();
    const unsigned long ident = PyThread_get_thread_ident();
    for (;;) {
        park_if_ending();
        const bool bounded = closes_here() && holder_is_daemon();
        bool got = false, over = false;
        const char* holder = nullptr;
        PyThreadState* saved = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> hold(st.guard);
            const bool ends = ending.load(std::memory_order_relaxed) && st.endingThread == me;
            const bool closes = bounded && !ends;
            const auto start = std::chrono::steady_clock::now();
            auto until = start + kLockLook;
            if (ends) until = std::min(until, st.endBy);
            if (closes) until = std::min(until, start + (kEndingWait - st.spent));
            got = st.freed.wait_until(hold, until, [&] { return st.owner == std::thread::id(); });
            if (got) {
                st.owner = me;
                st.ownerIdent = ident;
                st.ownerCall = call.name();
            }
            const auto now = std::chrono::steady_clock::now();
            if (closes) st.spent += now - start;
            over = !got && (ends ? now >= st.endBy : closes && st.spent >= kEndingWait);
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
        st.ownerIdent = 0;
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

// threading._shutdown, wrapped: `original` runs the callbacks of threading._register_atexit, then
// joins the non-daemon threads (their module calls run to their end), then the end of the process
// is known, before any atexit hook runs. On 3.10 to 3.13 the interpreter's end (Py_FinalizeEx)
// looks the function up by name in the threading module, calls it, and only then runs the atexit
// hooks, newest first; the hooks a script registers after the import would run before the
// module's own, and wait on another thread's call unbounded.
PyObject* join_then_mark(PyObject* original, PyObject*) {
    begin_closing();
    PyObject* joined = PyObject_CallNoArgs(original);
    // Also when the step was stopped (Ctrl-C, a callback's error): the interpreter reports it and
    // goes on ending.
    mark_ending();
    return joined;
}

PyMethodDef joinMethod = {"_shutdown", join_then_mark, METH_NOARGS, nullptr};

// Wraps threading._shutdown whenever the threading module in sys.modules holds another one than
// the wrapper (compared by what it runs, so no reference to it is kept): at the exec step, then on
// every outermost call, since a script may import the threading module later, reload it or import
// it afresh (each makes a new _shutdown, the one the end calls). A thread other than the main one
// is made by threading (its join is what the end waits for) or by _thread, whose threads the end
// never joins: with no threading module, the atexit hook alone marks the end.
void wrap_threads_shutdown() {
    const py::error_scope pending;  // a failure leaves the atexit hook to mark the end
    State& st = state();
    if (!st.threadingName) {
        auto threading = py::reinterpret_steal<py::object>(PyUnicode_InternFromString("threading"));
        auto shutdown = py::reinterpret_steal<py::object>(PyUnicode_InternFromString("_shutdown"));
        if (!threading || !shutdown) return;
        st.threadingName = std::move(threading);
        st.shutdownName = std::move(shutdown);
    }
    PyObject* found = PyDict_GetItemWithError(PyImport_GetModuleDict(), st.threadingName.ptr());
    if (!found) return;
    const py::object threading = py::reinterpret_borrow<py::object>(found);
    auto shutdown =
        py::reinterpret_steal<py::object>(PyObject_GetAttr(threading.ptr(), st.shutdownName.ptr()));
    if (!shutdown || (PyCFunction_Check(shutdown.ptr()) &&
                      PyCFunction_GetFunction(shutdown.ptr()) == join_then_mark))
        return;
    auto wrapped = py::reinterpret_steal<py::object>(PyCFunction_New(&joinMethod, shutdown.ptr()));
    if (wrapped) PyObject_SetAttr(threading.ptr(), st.shutdownName.ptr(), wrapped.ptr());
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
            st.ownerIdent = 0;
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

bool hook_the_end() {
    auto hook = py::reinterpret_steal<py::object>(PyCFunction_New(&hookMethod, nullptr));
    if (!hook) return false;
    // A built-in module: nothing is read from disk.
    auto atexit = py::reinterpret_steal<py::object>(PyImport_ImportModule("atexit"));
    if (!atexit) return false;
    auto done = py::reinterpret_steal<py::object>(
        PyObject_CallMethod(atexit.ptr(), "register", "O", hook.ptr()));
    if (!done) return false;
    // With threading imported, the end is known before the hooks a script registers after this
    // one, which run first: a script of _thread's threads alone would have its hooks' calls wait on
    // theirs unbounded. threading takes the thread that imports it for the main one before 3.13,
    // so it is imported only where that is right; elsewhere the hook above marks the end.
    if (compat::imports_threading_rightly()) {
        auto threading = py::reinterpret_steal<py::object>(PyImport_ImportModule("threading"));
        // A script that keeps threading out (sys.modules["threading"] = None) keeps the hook alone.
        if (!threading) {
            if (!PyErr_ExceptionMatches(PyExc_ImportError)) return false;
            PyErr_Clear();
        }
    }
    wrap_threads_shutdown();
    return true;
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
