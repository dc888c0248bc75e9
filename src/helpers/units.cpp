// setMyUnits: base units of length, force and time, and every derived unit name, written into
// the module namespace. All arithmetic is Python's so number kinds and last bits follow it.
#include "helpers/helpers.h"
#include "common/interp.h"
#include "common/pyops.h"

#include <array>
#include <string>

namespace rv::helpers {

namespace {

constexpr std::array kLengthLabels{"inch", "ft", "km", "m", "meter", "metre", "dm", "cm", "mm"};
constexpr std::array kForceLabels{"kip", "lbf", "N", "Newton", "kN", "kNewton", "kgf"};
constexpr std::array kTimeLabels{"sec", "s", "msec", "ms"};

bool is_label(py::handle label, const char* text) {
    return PyUnicode_Check(label.ptr()) && PyUnicode_CompareWithASCIIString(label.ptr(), text) == 0;
}

// Refuses a label outside its list before anything is written or printed.
template <std::size_t N>
void check_label(py::handle label, const std::array<const char*, N>& accepted, const char* kind) {
    for (const char* a : accepted)
        if (is_label(label, a)) return;
    std::string list;
    for (const char* a : accepted) list += (list.empty() ? "" : ", ") + std::string(a);
    // Joined as Python texts, so any label the caller gives is named in the message.
    pyops::raise(PyExc_ValueError, py::str(std::string("unknown ") + kind + " unit ") + py::repr(label) + py::str("; accepted: " + list));
}

py::object g(const char* name) { return global(name); }
void set(const char* name, const py::object& v) { set_global(name, v); }
py::object num(double v) { return py::float_(v); }
py::object num(long long v) { return py::int_(v); }

}  // namespace

py::object setMyUnits(Call& c) {
    auto [length, force, time, printOut] = c.args<4>();
    check_label(length, kLengthLabels, "length");
    check_label(force, kForceLabels, "force");
    check_label(time, kTimeLabels, "time");

    if (is_label(length, "inch")) {
        set("inch", num(1LL));
    } else if (is_label(length, "ft")) {
        set("ft", num(1LL));
        set("inch", g("ft") / num(12LL));
    } else if (is_label(length, "km")) {
        set("km", num(1LL));
        set("inch", num(0.0254 / 1000));
    } else if (is_label(length, "m")) {
        set("inch", num(0.0254));
    } else if (is_label(length, "meter")) {
        set("meter", num(1LL));
        set("inch", num(0.0254));
    } else if (is_label(length, "metre")) {
        set("inch", num(0.0254));
    } else if (is_label(length, "dm")) {
        set("inch", num(0.254));
    } else if (is_label(length, "cm")) {
        set("inch", num(2.54));
    } else if (is_label(length, "mm")) {
        set("inch", num(25.4));
    }

    if (is_label(force, "kip")) {
        set("kip", num(1LL));
    } else if (is_label(force, "lbf")) {
        set("lbf", num(1LL));
        set("kip", num(1000LL) * g("lbf"));
    } else if (is_label(force, "N")) {
        py::object N = num(1LL);  // a local only: no module global `N`
        set("kip", num(4448.2216153) * N);
    } else if (is_label(force, "Newton")) {
        set("Newton", num(1LL));
        set("kip", num(4448.2216153) * g("Newton"));
    } else if (is_label(force, "kN")) {
        set("kN", num(1LL));
        set("kip", num(4.4482216153) * g("kN"));
    } else if (is_label(force, "kNewton")) {
        set("kNewton", num(1LL));
        set("kip", num(4.4482216153) * g("kNewton"));
    } else if (is_label(force, "kgf")) {
        set("kgf", num(1LL));
        set("kip", num(453.59237) * g("kgf"));
    }

    if (is_label(time, "sec") || is_label(time, "s")) {
        set("sec", num(1LL));
    } else if (is_label(time, "msec") || is_label(time, "ms")) {
        set("sec", num(1000LL));
    }

    set("ft", num(12LL) * g("inch"));
    set("lbf", g("kip") / num(1000LL));
    py::object gravity = (num(32.2) * g("ft")) / pyops::pow(g("sec"), py::int_(2));
    set("inch2", g("inch") * g("inch"));
    set("inch3", g("inch") * g("inch") * g("inch"));
    set("inch4", g("inch") * g("inch") * g("inch") * g("inch"));
    set("ft2", g("ft") * g("ft"));
    set("ft3", g("ft") * g("ft") * g("ft"));
    set("ft4", g("ft") * g("ft") * g("ft") * g("ft"));
    set("ksi", g("kip") / g("inch2"));
    set("psi", g("lbf") / g("inch2"));
    set("ksf", g("kip") / g("ft2"));
    set("psf", g("lbf") / g("ft2"));
    set("klf", g("kip") / g("ft"));
    set("plf", g("lbf") / g("ft"));
    set("cm", g("inch") / num(2.54));
    set("dm", g("cm") * num(10LL));
    set("meter", g("cm") * num(100LL));
    set("meter2", g("meter") * g("meter"));
    set("metre", g("meter"));
    set("mm", g("cm") / num(10LL));
    set("km", num(1000LL) * g("meter"));
    set("msec", g("sec") / num(1000LL));
    set("ms", g("msec"));
    set("s", g("sec"));
    set("kipmass", g("kip") / gravity);
    set("lbm", g("lbf") / gravity);
    set("lbmass", g("lbf") / gravity);
    set("kgf", g("kip") / num(453.59237));
    set("kNewton", g("kip") / num(4.4482216153));
    set("Newton", g("kNewton") / num(1000LL));
    set("kN", g("kNewton"));
    set("Pa", g("Newton") / g("meter2"));
    set("MPa", g("Pa") * num(1000000.0));
    py::object kgm = (num(9.80667) * g("Newton")) / gravity;
    set("LengthUnitTXT", length);
    set("ForceUnitTXT", force);
    set("TimeUnitTXT", time);

    pyprint(py::str("g: ") + py::str(gravity));
    pyprint(py::str("--OUTPUT UNITS--"));
    pyprint(py::str("Length Unit: ") + g("LengthUnitTXT"));
    pyprint(py::str("Force Unit: ") + g("ForceUnitTXT"));
    pyprint(py::str("Time Unit: ") + g("TimeUnitTXT"));

    static constexpr const char* kReturned[] = {
        "LengthUnitTXT", "ForceUnitTXT", "TimeUnitTXT", "inch", "ft", "km", "meter", "metre", "dm", "cm",
        "mm", "meter2", "kip", "lbf", "Newton", "kN", "kNewton", "Pa", "MPa", "kgf",
        "ksf", "sec", "msec", "ms", "inch2", "inch3", "inch4", "ft2", "ft3", "ft4",
        "ksi", "psi", "psf", "klf", "plf", "meter", "metre", "cm", "dm", "mm",
        "km", "sec", "s", "msec", "ms", "kipmass", "lbmass", "lbm"};
    py::list out;
    for (const char* name : kReturned) out.append(g(name));
    out.append(kgm);
    out.append(gravity);
    return out;
}

}  // namespace rv::helpers
