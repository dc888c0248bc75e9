#include "common/deps/stdlib.h"

#include "common/py/pending_error.h"
#include "common/py/pyops.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace pybind11::literals;

namespace rv {

struct CapturedStderr::Taken {
    std::string text;
    // Set by the exit handler: what the sink takes after it goes straight to file descriptor 2.
    bool ending = false;
};

namespace {

// The texts of the captures in flight, oldest first, for the exit handler. Allocated once and
// never destroyed, so the handler finds it whatever the C library has torn down before it.
struct Captures {
    std::mutex mutex;
    std::vector<std::shared_ptr<CapturedStderr::Taken>> taken;
};

Captures& captures() {
    static Captures* const all = new Captures;
    return *all;
}

// Writes `text` whole to file descriptor 2, as far as the descriptor takes it.
void write_to_stderr(const std::string& text) noexcept {
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The exit handler: the process ends (through the C library's exit) while captures stand, so what
// they hold goes to the process' stderr, oldest first, and so does what they take from now on.
// Only C++ state is read: whatever the interpreter's state, nothing of it is touched. A normal end
// finds no capture standing.
void write_captured_text() noexcept {
    Captures& all = captures();
    const std::lock_guard<std::mutex> lock(all.mutex);
    for (const std::shared_ptr<CapturedStderr::Taken>& taken : all.taken) {
        write_to_stderr(taken->text);
        taken->text.clear();
        taken->ending = true;
    }
}

// The sink that stands in for sys.stderr: a `write` that keeps the text (as UTF-8, a character
// that has no such form written as its escape) and a `flush` that has nothing to do.
py::object sink_of(const std::shared_ptr<CapturedStderr::Taken>& taken) {
    py::cpp_function write([taken](const py::object& text) {
        if (!PyUnicode_Check(text.ptr()))
            pyops::raise(
                PyExc_TypeError,
                py::str("write() argument must be str, not {}").format(pyops::tp_name(text)));
        auto encoded = py::reinterpret_steal<py::bytes>(
            PyUnicode_AsEncodedString(text.ptr(), "utf-8", "backslashreplace"));
        if (!encoded) throw py::error_already_set();
        const auto bytes = static_cast<std::string>(encoded);
        if (taken->ending) write_to_stderr(bytes);
        else taken->text += bytes;
        return py::int_(PyUnicode_GetLength(text.ptr()));
    });
    py::cpp_function flush([] {});
    return py::module_::import("types").attr("SimpleNamespace")("write"_a = write,
                                                                "flush"_a = flush);
}

}  // namespace

CapturedStderr::Listed::Listed() : taken_(std::make_shared<Taken>()) {
    [[maybe_unused]] static const bool registered = std::atexit(write_captured_text) == 0;
    Captures& all = captures();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.taken.push_back(taken_);
}

CapturedStderr::Listed::~Listed() {
    Captures& all = captures();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const auto at = std::find(all.taken.rbegin(), all.taken.rend(), taken_);
    if (at != all.taken.rend()) all.taken.erase(std::next(at).base());
}

CapturedStderr::CapturedStderr()
    : sys_(py::module_::import("sys")),
      saved_(sys_.attr("stderr")),
      sink_(sink_of(listed_.taken())) {
    sys_.attr("stderr") = sink_;
}

CapturedStderr::~CapturedStderr() {
    keeping_pending_error([&] { sys_.attr("stderr") = saved_; });
}

std::string CapturedStderr::text() const { return listed_.taken()->text; }

}  // namespace rv
