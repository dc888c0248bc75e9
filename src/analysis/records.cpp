// The ground-motion record reader: a strong-motion record text (title lines, a header line with
// the time step after "DT=" or "dt", then values in any number of columns) as (dt, values).
#include "analysis/analysis.h"
#include "common/py/closing.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

namespace rv::analysis {

using namespace pybind11::literals;

namespace {

// The record's path as open() takes it: a str, bytes or an os.PathLike. An int would be taken as
// a file descriptor of this process, read, and closed afterwards.
py::object record_path(py::handle inFilename) {
    const bool path =
        PyUnicode_Check(inFilename.ptr()) || PyBytes_Check(inFilename.ptr()) ||
        !pyops::attribute_or_none(py::type::handle_of(inFilename), "__fspath__").is_none();
    if (!path)
        pyops::raise(
            PyExc_TypeError,
            py::str("inFilename must be the path of a record file, a str or an os.PathLike, not {}")
                .format(py::type::handle_of(inFilename).attr("__name__")));
    return pyops::owned(PyOS_FSPath(inFilename.ptr()));
}

// float(word) exactly as the interpreter converts a text, or nothing when it refuses the text
// (ValueError); any other error passes through.
std::optional<py::object> float_of(py::handle word) {
    auto value = py::reinterpret_steal<py::object>(PyFloat_FromString(word.ptr()));
    if (value) return value;
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    return std::nullopt;
}

// Where a word stands, for a message: "<file>, line <n>".
class Place {
public:
    explicit Place(py::handle file) : file_(py::str(file)) {}
    void next_line() { ++line_; }
    long long line() const { return line_; }

    // float(text), or ValueError with the interpreter's own words about the word as the file has
    // it, and the place.
    py::object number(py::handle text, py::handle word) const {
        if (std::optional<py::object> v = float_of(text)) return *v;
        pyops::raise(PyExc_ValueError,
                     py::str("could not convert string to float: {!r} ({}, line {})")
                         .format(word, file_, line_));
    }
    py::object number(py::handle word) const { return number(word, word); }
    const py::str& file() const { return file_; }

    // A line that holds a byte the file's encoding cannot decode raises the interpreter's
    // UnicodeDecodeError, naming the place.
    void require_decoded(py::handle line, py::handle encoding) const {
        convert::require_decoded(line, encoding, py::str(" ({}, line {})").format(file_, line_));
    }

private:
    py::str file_;
    long long line_ = 0;
};

// The time-step word without its unit and separators: "sec", "SEC", "s", "S" and "," removed,
// in that order, anywhere in the word.
py::object time_step(const Place& place, py::handle word) {
    py::object w = py::reinterpret_borrow<py::object>(word);
    for (const char* unit : {"sec", "SEC", "s", "S", ","}) w = w.attr("replace")(unit, "");
    return place.number(w, word);
}

// The digits of a value before and after its exponent mark: a record written in one fixed
// format (a PEER record's .2173E-03) gives every value the same.
struct Shape {
    int mantissa = 0, exponent = -1;  // -1: no exponent mark
    bool operator==(const Shape&) const = default;
    // This value could be one of `whole`'s shape cut short: within its digits, or within its
    // exponent.
    bool cut_from(const Shape& whole) const {
        return exponent < 0 ? mantissa <= whole.mantissa
                            : mantissa == whole.mantissa && exponent < whole.exponent;
    }
};

Shape shape_of(py::handle word) {
    Shape s;
    for (char ch : convert::to_text(word)) {
        if (ch == 'e' || ch == 'E') s.exponent = 0;
        else if (std::isdigit(static_cast<unsigned char>(ch)))
            ++(s.exponent < 0 ? s.mantissa : s.exponent);
    }
    return s;
}

}  // namespace

py::object ReadSMDFileToList(Arguments& c) {
    auto [inFilename, factor] = c.args<2>();
    const py::object SF = convert::to_plain(factor, "SF");
    // Bytes the encoding cannot decode are kept as they are, so that the line holding one is known.
    Closing file(builtins().open(record_path(inFilename), "r", "errors"_a = "surrogateescape"));
    const py::object encoding = file.get().attr("encoding");
    Place place(inFilename);
    const py::str lineEnd("\n"), dtEquals("DT="), dtWord("dt");
    py::list values;
    py::object dt;
    bool inData = false;  // the time-step token has been seen: every later line holds values
    // The first value's shape, how many values have it, the last value's, and the last line read.
    std::optional<Shape> first;
    std::size_t alike = 0;
    Shape last;
    py::object lastLine;
    // Read through the one reader of an iterable: a record of millions of values stops on Ctrl-C,
    // and parks between its lines while the process ends (a read of the file lets the
    // interpreter's lock go, where a thread is ended once the end is past its wait).
    for (py::handle line : pyops::read_items(file.get())) {
        place.next_line();
        place.require_decoded(line, encoding);
        lastLine = py::reinterpret_borrow<py::object>(line);
        if (pyops::eq(line, lineEnd)) continue;
        py::list words = line.attr("split")();
        if (inData) {
            for (py::handle w : words) {
                values.append(place.number(w) * SF);
                last = shape_of(w);
                if (!first) first = last;
                alike += last == *first ? 1 : 0;
            }
            continue;
        }
        if (words.size() < 4) continue;
        for (py::handle w : words) {
            if (inData) {
                dt = time_step(place, w);
                // A NaN, zero or negative step would go on into a transient run as a time step.
                const double step = convert::to_double(dt);
                if (!(std::isfinite(step) && step > 0.0))
                    pyops::raise(PyExc_ValueError,
                                 py::str("the time step DT= {!r} of {} must be a finite number > 0")
                                     .format(dt, place.file()));
                break;
            }
            inData = pyops::eq(w, dtEquals) || pyops::eq(w, dtWord);
        }
    }
    file.close();
    if (!dt)
        pyops::raise(PyExc_ValueError,
                     py::str("no time step found in {}: no header line of four or more words holds "
                             "a 'DT=' or 'dt' word followed by the time step")
                         .format(place.file()));
    // A file that ends inside its last value (a copy cut short) still reads it as a number when the
    // cut leaves one (.2173E-0 of .2173E-03). In a record written in one fixed exponent format,
    // such a value has the start of that shape: fewer digits, or no exponent or a shorter one.
    const std::size_t n = values.size();
    const bool endsInside = lastLine && inData &&
                            !pyops::truthy(lastLine.attr("endswith")(lineEnd)) &&
                            py::len(lastLine.attr("split")()) != 0;
    if (endsInside && n > 1 && first->exponent >= 0 && alike == n - 1 && last != *first &&
        last.cut_from(*first))
        pyops::raise(
            PyExc_ValueError,
            py::str("the last value {!r} ({}, line {}) is cut short: the file ends inside it, and "
                    "every value before it has more digits")
                .format(pyops::item(lastLine.attr("split")(), -1), place.file(), place.line()));
    return py::make_tuple(dt, values);
}

}  // namespace rv::analysis
