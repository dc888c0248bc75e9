// defineStrainHistory: the list of targets that drives a moment-curvature run or a material run,
// as ramps from peak to peak or as cycles about zero.
#include "common/numpy.h"
#include "common/pyops.h"
#include "sections/rigs.h"
#include "sections/sections.h"

namespace rv::sections {

namespace {

bool is(py::handle value, const char* text) { return pyops::eq(value, py::str(text)); }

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
        return pyops::new_list(joined);
    }

private:
    Numpy np_;
    py::object nSteps_;
    py::list legs_;
};

}  // namespace

py::object defineStrainHistory(Call& c) {
    auto [peaksArray, nCycles, nSteps, scaleFactor, CycleType] = c.args<5>();

    Legs legs(nSteps);
    py::object rampStart = py::int_(0);
    for (py::handle thisPeak : peaksArray) {
        py::object p = thisPeak * scaleFactor;
        if (pyops::eq(nCycles, py::int_(0))) {
            legs.leg(rampStart, p);
            rampStart = p;
            continue;
        }
        const long long cycles = repetitions(nCycles);
        for (long long i = 0; i < cycles; ++i) {
            if (!(is(CycleType, "Pull") || is(CycleType, "PullOnly"))) legs.half(p);
            if (!(is(CycleType, "Push") || is(CycleType, "PushOnly"))) legs.half(-thisPeak * scaleFactor);
        }
    }
    return legs.values();
}

}  // namespace rv::sections
