// Typed facades over the standard-library modules the bodies use: math, random, os.path and
// sys.stderr, imported when a call needs them (random.randint is looked up on every draw, so a
// caller can pin it).
#pragma once

#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"

#include <pybind11/pybind11.h>

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

namespace py = pybind11;

namespace rv {

class Math {
public:
    Math() : math_(py::module_::import("math")) {}

    py::object floor(py::handle x) const { return math_.attr("floor")(x); }
    py::object log10(py::handle x) const { return math_.attr("log10")(x); }
    py::object radians(py::handle x) const { return math_.attr("radians")(x); }
    py::object cos(py::handle x) const { return math_.attr("cos")(x); }
    py::object sin(py::handle x) const { return math_.attr("sin")(x); }
    py::object atan(py::handle x) const { return math_.attr("atan")(x); }
    py::object sqrt(py::handle x) const { return math_.attr("sqrt")(x); }
    py::object hypot(py::handle x, py::handle y) const { return math_.attr("hypot")(x, y); }
    py::object pow(py::handle x, py::handle y) const { return math_.attr("pow")(x, y); }
    py::object pi() const { return math_.attr("pi"); }

private:
    py::module_ math_;
};

class Random {
public:
    Random() : random_(py::module_::import("random")) {}

    // Looked up on each call so a caller can replace random.randint.
    py::object randint(py::handle a, py::handle b) const {
        return callers_code(random_.attr("randint"))(a, b);
    }

    // The module itself, for a text of the caller's evaluated in a namespace that names it.
    const py::object& as_object() const { return random_; }

private:
    py::module_ random_;
};

// sys.stderr replaced by a sink while OpenSees runs a command: OpenSees writes its warnings, and
// the reasons of a refusal, through it. The command runs under the interpreter's lock, so no other
// thread writes there meanwhile. The caller's stream comes back on every way out.
// What the sink takes is kept in C++ memory, listed for an exit handler: OpenSees ends the process
// through the C library's exit in some commands (3.7 does where it cannot build an element of the
// Lagrange handler), and the handler then writes what the capture holds to file descriptor 2, the
// process' stderr, and sends whatever is written to the sink after it there too, so OpenSees' last
// words are not lost with the capture. Only C++ state is read there: the interpreter may be in any
// state.
class CapturedStderr {
public:
    CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    ~CapturedStderr();
    std::string text() const;

    // What a capture took, shared by the capture and its sink (which code that ran during the
    // capture may keep beyond it).
    struct Taken;

private:
    // A capture's text listed for the exit handler from the capture's making to its end: a member,
    // so a capture that fails to start is unlisted too.
    class Listed {
    public:
        Listed();
        Listed(const Listed&) = delete;
        Listed& operator=(const Listed&) = delete;
        ~Listed();
        const std::shared_ptr<Taken>& taken() const { return taken_; }

    private:
        std::shared_ptr<Taken> taken_;
    };

    py::module_ sys_;
    py::object saved_;
    Listed listed_;
    py::object sink_;
};

// The one word of `words` closest to `word` (difflib's get_close_matches), or None when `word` is
// not a text or none is close: what a lookup that misses, or a misspelt name, suggests.
inline py::object closest_match(py::handle word, py::handle words) {
    if (!PyUnicode_Check(word.ptr())) return py::none();
    py::list found = py::module_::import("difflib").attr("get_close_matches")(word, words, 1);
    if (py::len(found) == 0) return py::none();
    return found[0];
}

// The name of `names` (texts) closest to `word`, judged ignoring case (so matplotlib's "dpi" finds
// "DPI"), in its own spelling (the first of two that differ in case only); None when `word` is not
// a text or none is close. What a misspelt drawing option, view name or frame key is told.
inline py::object closest_name(py::handle word, const py::list& names) {
    if (!PyUnicode_Check(word.ptr())) return py::none();
    py::list lowered;
    py::dict spelled;  // lower case -> the name
    for (py::handle name : names) {
        py::object low = name.attr("lower")();
        lowered.append(low);
        if (!spelled.contains(low)) spelled[low] = name;
    }
    py::object match = closest_match(word.attr("lower")(), lowered);
    return match.is_none() ? match : py::object(spelled[match]);
}

// FileNotFoundError naming the folder when `file`, a text, names a file in a folder that does not
// exist. OpenSees opens a recorder's file only when it records, and says nothing when it cannot:
// the run reports success and no file is ever written. Any other object passes, for OpenSees to
// judge.
inline void require_folder(py::handle file) {
    if (!PyUnicode_Check(file.ptr())) return;
    const py::module_ path = py::module_::import("os.path");
    py::object folder = path.attr("dirname")(file);
    if (!pyops::truthy(folder) || pyops::truthy(path.attr("isdir")(folder))) return;
    py::object message = py::str("no such folder for the recorder file {!r}").format(file);
    py::object error =
        py::reinterpret_borrow<py::object>(PyExc_FileNotFoundError)(ENOENT, message, folder);
    pyops::raise(PyExc_FileNotFoundError, error);
}

// A file name OpenSees can take as it is, checked before any command: a UTF-8 form
// (UnicodeEncodeError naming `name` otherwise: OpenSees ends the process on a text without one),
// no ASCII whitespace at either end (OpenSees strips it and writes another file, perhaps one of
// the caller's) and no '%' (OpenSees prints a name it complains about as a format, and a '%'
// there may end the process): ValueError naming `name` for these.
inline void require_opensees_file_name(const py::str& text, const char* name) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (!data) {
        py::error_already_set error;
        if (error.matches(PyExc_UnicodeEncodeError)) {
            py::object reason = error.value().attr("reason");
            error.value().attr("reason") = reason + py::str(" in {}").format(name);
        }
        throw error;
    }
    const std::string_view bytes(data, static_cast<std::size_t>(size));
    constexpr std::string_view kStripped = " \t\n\v\f\r";
    if (!bytes.empty() && (kStripped.find(bytes.front()) != std::string_view::npos ||
                           kStripped.find(bytes.back()) != std::string_view::npos))
        pyops::raise(PyExc_ValueError,
                     py::str("{} {!r} begins or ends with whitespace, which OpenSees strips: its "
                             "data would go to {!r}")
                         .format(name, text, text.attr("strip")(py::str(kStripped))));
    if (bytes.find('%') != std::string_view::npos)
        pyops::raise(PyExc_ValueError,
                     py::str("{} {!r} holds a '%': OpenSees prints a file name it complains about "
                             "as a format, and a '%' there may end the process")
                         .format(name, text));
}

// Whether `text` names something that exists and is neither a regular file nor a folder: a FIFO,
// a socket, a device. Opening such a thing has effects of its own (a FIFO's reader takes the close
// as its end of file, and OpenSees' own open then waits for a reader for ever), so it is not
// probed.
inline bool names_special_file(const py::str& text) {
    struct stat st{};
    return ::stat(convert::to_text(text).c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
           !S_ISDIR(st.st_mode);
}

// The text of a file the caller names for OpenSees to write: a str or an os.PathLike (TypeError
// naming the argument for anything else, None among them), without a NUL (ValueError: OpenSees
// would write a file named up to it), a name OpenSees takes as it is (require_opensees_file_name),
// and writable: it is opened for appending and closed again (and removed again if it was not
// there), so a folder's name (a name ending in a slash too), a folder the process cannot write, a
// name too long for the file system or a path through a loop of symbolic links raise the
// interpreter's own OSError naming the path (IsADirectoryError, PermissionError, ...); a file in a
// folder that does not exist raises require_folder's FileNotFoundError naming the folder. A FIFO,
// a socket or a device is left unopened (names_special_file). OpenSees says nothing when it cannot
// open a file, and the run reports success. OpenSees owns the writes that follow: a write that
// fails during a run (a full disk) is not reported.
inline py::str writable_file(py::handle file, const char* name) {
    // A caller's own __fspath__ that raises keeps its error, whatever its type; a bytes name or
    // none at all is refused.
    const bool named =
        PyUnicode_Check(file.ptr()) || PyBytes_Check(file.ptr()) ||
        PyObject_HasAttrString(reinterpret_cast<PyObject*>(Py_TYPE(file.ptr())), "__fspath__");
    auto fs = named ? py::reinterpret_steal<py::object>(PyOS_FSPath(file.ptr())) : py::object();
    if (named && !fs) throw py::error_already_set();
    if (!fs || !PyUnicode_Check(fs.ptr()))
        pyops::raise(PyExc_TypeError,
                     py::str("{} must be a file name, a str or an os.PathLike, not {}")
                         .format(name, pyops::tp_name(file)));
    py::str text = py::reinterpret_borrow<py::str>(fs);
    if (pyops::contains(text, py::str(std::string(1, '\0'))))
        pyops::raise(PyExc_ValueError,
                     py::str("{} has an embedded null character: {!r}").format(name, text));
    require_opensees_file_name(text, name);
    if (names_special_file(text)) return text;
    const py::module_ os = py::module_::import("os");
    const bool existed = pyops::truthy(os.attr("path").attr("lexists")(text));
    auto opened = py::reinterpret_steal<py::object>(
        PyObject_CallFunction(builtins().open.ptr(), "Os", text.ptr(), "ab"));
    if (!opened) {
        // Only a missing folder is told apart; any other cause keeps the interpreter's own error.
        if (PyErr_ExceptionMatches(PyExc_FileNotFoundError)) {
            py::error_already_set error;
            require_folder(text);
            throw error;
        }
        throw py::error_already_set();
    }
    opened.attr("close")();
    if (!existed) os.attr("remove")(text);
    return text;
}

}  // namespace rv
