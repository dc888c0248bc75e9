// The ground-motion record reader: a strong-motion record text (title lines, a header line with
// the time step after "DT=" or "dt", then values in any number of columns) as (dt, values).
#include "analysis/analysis.h"
#include "common/closing.h"
#include "common/convert.h"
#include "common/interp.h"
#include "common/pyops.h"

#include <cmath>

namespace rv::analysis {

namespace {

// float(word), exactly as the interpreter converts a text.
py::object to_float(py::handle word) { return pyops::owned(PyFloat_FromString(word.ptr())); }

// The time-step word without its unit and separators: "sec", "SEC", "s", "S" and "," removed,
// in that order, anywhere in the word.
py::object time_step(py::handle word) {
    py::object w = py::reinterpret_borrow<py::object>(word);
    for (const char* unit : {"sec", "SEC", "s", "S", ","}) w = w.attr("replace")(unit, "");
    return to_float(w);
}

}  // namespace

py::object ReadSMDFileToList(Call& c) {
    auto [inFilename, SF] = c.args<2>();
    Closing file(builtins().open(inFilename, "r"));
    const py::str lineEnd("\n"), dtEquals("DT="), dtWord("dt");
    py::list values;
    py::object dt;
    bool inData = false;  // the time-step token has been seen: every later line holds values
    for (py::handle line : file.get()) {
        if (pyops::eq(line, lineEnd)) continue;
        py::list words = line.attr("split")();
        if (inData) {
            for (py::handle w : words) pyops::append(values, to_float(w) * SF);
            continue;
        }
        if (words.size() < 4) continue;
        for (py::handle w : words) {
            if (inData) {
                dt = time_step(w);
                // A NaN, zero or negative step would go on into a transient run as a time step.
                const double step = convert::to_double(dt);
                if (!(std::isfinite(step) && step > 0.0))
                    pyops::raise(PyExc_ValueError, py::str("the time step DT= {!r} of {} must be a finite number > 0")
                                                       .format(dt, py::str(inFilename)));
                break;
            }
            inData = pyops::eq(w, dtEquals) || pyops::eq(w, dtWord);
        }
    }
    file.close();
    if (!dt)
        pyops::raise(PyExc_ValueError,
                     py::str("no time step found in {}: no header line of four or more words holds a 'DT=' or "
                             "'dt' word followed by the time step")
                         .format(py::str(inFilename)));
    return py::make_tuple(dt, values);
}

}  // namespace rv::analysis
