// defineStrainHistory: the list of targets that drives a moment-curvature run or a material run,
// as ramps from peak to peak or as cycles about zero.
#include "common/deps/numpy.h"
#include "common/py/convert.h"
#include "common/py/pyops.h"
#include "sections/rigs.h"
#include "sections/sections.h"

#include <climits>
#include <optional>

namespace rv::sections {

namespace {

bool is(py::handle value, const char* text) { return pyops::eq(value, py::str(text)); }

// The count an integer stands for, LLONG_MAX for one beyond; nothing for any other value.
std::optional<long long> whole(py::handle count) {
    if (!PyIndex_Check(count.ptr())) return std::nullopt;
    py::object n = pyops::index(count);
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow) return overflow > 0 ? LLONG_MAX : LLONG_MIN;
    return v;
}

// The size of a history, checked before its legs are made: a history longer than any run can
// finish (kMaxIncrements targets) would first take the memory. With a list or an array of peaks
// the whole history is checked at the first peak; peaks from an iterator one by one.
class Budget {
public:
    Budget(py::handle nCycles, py::handle nSteps, py::handle peaksArray)
        : nCycles_(nCycles), nSteps_(nSteps) {
        const Py_ssize_t n = PyObject_Length(peaksArray.ptr());
        if (n < 0) {  // no length (an iterator); a length that raises its own error keeps it
            if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
            PyErr_Clear();
        }
        peaks_ = n < 0 ? 1 : n;
    }

    // The values of one more peak, a ramp (halves 0) or `cycles` cycles of `halves` halves;
    // ValueError naming both counts when the history grows too long.
    void peak(long long cycles, long long halves) {
        const std::optional<long long> steps = whole(nSteps_);
        if (cycles <= 0 || !steps || *steps < 0)
            return;  // nothing made, or numpy refuses the count
        const long long perLeg = std::min(*steps, kMaxIncrements + 1);
        const long long perCycle = halves == 0 ? perLeg : halves * (perLeg == 1 ? 3 : 2 * perLeg);
        // A cycle of empty legs still costs its work: count it as one value.
        const long long cost = std::max(perCycle, 1LL);
        // this peak and those known to follow it
        const long long ahead = std::max(peaks_ - seen_++, 1LL);
        const double values =
            static_cast<double>(cycles) * static_cast<double>(cost) * static_cast<double>(ahead);
        if (values > static_cast<double>(kMaxIncrements - used_))
            pyops::raise(PyExc_ValueError,
                         py::str("defineStrainHistory: nCycles {} and nSteps {} make a history of "
                                 "more than {} values, longer than any run can finish")
                             .format(nCycles_, nSteps_, kMaxIncrements));
        used_ += cycles * cost;
    }

private:
    py::handle nCycles_, nSteps_;
    long long peaks_ = 1, seen_ = 0, used_ = 0;
};

// The legs of a history, joined once at the end.
class Legs {
public:
    explicit Legs(py::handle nSteps) : nSteps_(py::reinterpret_borrow<py::object>(nSteps)) {
        legs_.append(np_.empty(0));  // float64, so integer legs join as floats
    }

    // numpy.linspace(a, b, nSteps)
    void leg(py::handle a, py::handle b) { legs_.append(np_.linspace(a, b, nSteps_)); }

    // One half of a cycle: 0 → peak → 0, or the three values 0, peak, 0 when a leg has one point.
    void half(py::handle peak) {
        const py::int_ zero(0);
        if (pyops::eq(nSteps_, py::int_(1))) {
            legs_.append(np_.array(py::make_tuple(zero, peak, zero)));
            return;
        }
        leg(zero, peak);
        leg(peak, zero);
    }

    py::list values() const {
        py::object joined = np_.concatenate(legs_);
        return pyops::read_list(joined);
    }

private:
    Numpy np_;
    py::object nSteps_;
    py::list legs_;
};

}  // namespace

py::object defineStrainHistory(Arguments& c) {
    auto [peaksArray, nCyclesIn, nStepsIn, scaleFactorIn, CycleType] = c.args<5>();
    convert::require_sequence(peaksArray, "peaksArray");
    // numpy scalars as the Python numbers they stand for: an unsigned peak would wrap round when
    // negated for the pull half. A count as the int it stands for (a float from arithmetic would
    // count another number of cycles or steps), where it counts: nCycles equal to 0 asks for ramps
    // and nSteps equal to 1 for halves of three values, which count nothing.
    auto plain = [](py::handle x, const char* name) {
        py::object v = convert::to_plain(x, name);
        if (PyIndex_Check(v.ptr()) && !PySequence_Check(v.ptr()))
            return py::object(convert::to_index(v));
        return v;
    };
    const py::object nCyclesPlain = plain(nCyclesIn, "nCycles"),
                     nStepsPlain = plain(nStepsIn, "nSteps");
    const bool ramps = pyops::eq(nCyclesPlain, py::int_(0));
    const py::object nCycles =
        ramps ? nCyclesPlain : py::object(convert::to_whole_number(nCyclesPlain, "nCycles"));
    const py::object nSteps = !ramps && pyops::eq(nStepsPlain, py::int_(1))
                                  ? nStepsPlain
                                  : py::object(convert::to_whole_number(nStepsPlain, "nSteps"));
    const py::object scaleFactor = convert::to_plain(scaleFactorIn, "scaleFactor");

    Legs legs(nSteps);
    Budget budget(nCycles, nSteps, peaksArray);
    py::object rampStart = py::int_(0);
    pyops::for_each_item(peaksArray, [&](py::handle peak) {
        const py::object thisPeak = convert::to_plain(peak, "every peak of peaksArray");
        py::object p = thisPeak * scaleFactor;
        if (ramps) {
            budget.peak(1, 0);
            legs.leg(rampStart, p);
            rampStart = p;
            return;
        }
        // A count past a C integer is refused by the budget.
        const long long cycles = *whole(nCycles);
        if (cycles <= 0) return;
        const bool push = !(is(CycleType, "Pull") || is(CycleType, "PullOnly"));
        const bool pull = !(is(CycleType, "Push") || is(CycleType, "PushOnly"));
        budget.peak(cycles, (push ? 1 : 0) + (pull ? 1 : 0));
        for (long long i = 0; i < cycles; ++i) {
            pyops::check_signals();
            if (push) legs.half(p);
            if (pull) legs.half(-thisPeak * scaleFactor);
        }
    });
    return legs.values();
}

}  // namespace rv::sections
