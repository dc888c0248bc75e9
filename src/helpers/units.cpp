// setMyUnits: base units of length, force and time, and every derived unit name, written into
// the module namespace. All arithmetic is Python's so number kinds and last bits follow it.
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "helpers/helpers.h"

#include <array>
#include <string>

namespace rv::helpers {

namespace {

// Accepted length labels. Each branch below sets inch in the chosen base, and every other length
// name is then derived from inch, either directly or through cm.
constexpr std::array kLengthLabels{"inch", "ft", "km", "m", "meter", "metre", "dm", "cm", "mm"};
// Accepted force labels. Each branch fixes kip in the chosen base, and lbf, kNewton, Newton, kN
// and kgf all follow from kip further down.
constexpr std::array kForceLabels{"kip", "lbf", "N", "Newton", "kN", "kNewton", "kgf"};
// Accepted time labels. The short and long spelling of each unit take the same branch below.
constexpr std::array kTimeLabels{"sec", "s", "msec", "ms"};

// A label that is not a str never matches, so a number or None is refused by check_label, which
// names its repr in the message.
bool is_label(py::handle label, const char* text) {
    return PyUnicode_Check(label.ptr()) && PyUnicode_CompareWithASCIIString(label.ptr(), text) == 0;
}

// Refuses a label outside its list before anything is written or printed.
template <std::size_t N>
void check_label(py::handle label, const std::array<const char*, N>& accepted, const char* kind) {
    for (const char* a : accepted)
        if (is_label(label, a)) return;
    // For example, time "min" fails all four comparisons, and the message ends "accepted: sec, s,
    // msec, ms".
    std::string list;
    for (const char* a : accepted) list += (list.empty() ? "" : ", ") + std::string(a);
    // Joined as Python texts, so any label the caller gives is named in the message.
    pyops::raise(PyExc_ValueError, py::str(std::string("unknown ") + kind + " unit ") +
                                       py::repr(label) + py::str("; accepted: " + list));
}

}  // namespace

// Each chosen base unit counts as 1, so every value is the size of that unit measured in the
// chosen bases. Every name is stored as a module global, and the values also come back as a
// positional list.
py::object setMyUnits(Arguments& c) {
    auto [length, force, time, printOut] = c.args<4>();
    // Length is checked first, then force, then time, so with two bad labels only the earlier kind
    // is named.
    check_label(length, kLengthLabels, "length");
    check_label(force, kForceLabels, "force");
    check_label(time, kTimeLabels, "time");

    if (is_label(length, "inch")) {
        set_global("inch", py::int_(1));
    } else if (is_label(length, "ft")) {
        set_global("ft", py::int_(1));
        // With "ft", inch is Python's 1 / 12, a float, so ft below comes back as 12 * (1 / 12),
        // the float 1.0 rather than the int 1.
        set_global("inch", global("ft") / py::int_(12));
    } else if (is_label(length, "km")) {
        set_global("km", py::int_(1));
        set_global("inch", py::float_(0.0254 / 1000));
    } else if (is_label(length, "m")) {
        // "m", "metre", "dm", "cm" and "mm" set only inch here. For "m", the name of the base is
        // written below from cm: cm = 0.0254 / 2.54 and meter = cm * 100, which is 1 up to float
        // rounding.
        set_global("inch", py::float_(0.0254));
    } else if (is_label(length, "meter")) {
        set_global("meter", py::int_(1));
        set_global("inch", py::float_(0.0254));
    } else if (is_label(length, "metre")) {
        set_global("inch", py::float_(0.0254));
    } else if (is_label(length, "dm")) {
        set_global("inch", py::float_(0.254));
    } else if (is_label(length, "cm")) {
        set_global("inch", py::float_(2.54));
    } else if (is_label(length, "mm")) {
        set_global("inch", py::float_(25.4));
    }

    if (is_label(force, "kip")) {
        set_global("kip", py::int_(1));
    } else if (is_label(force, "lbf")) {
        set_global("lbf", py::int_(1));
        // With lbf as base, kip is 1000, and lbf below is kip / 1000 = 1.0.
        set_global("kip", py::int_(1000) * global("lbf"));
    } else if (is_label(force, "N")) {
        py::object N = py::int_(1);  // a local only: no module global `N`
        set_global("kip", py::float_(4448.2216153) * N);
    } else if (is_label(force, "Newton")) {
        set_global("Newton", py::int_(1));
        set_global("kip", py::float_(4448.2216153) * global("Newton"));
    } else if (is_label(force, "kN")) {
        set_global("kN", py::int_(1));
        // For kN, kip is 4.4482216153 kN. kNewton below divides that factor back out, and Newton
        // is a thousandth of kNewton.
        set_global("kip", py::float_(4.4482216153) * global("kN"));
    } else if (is_label(force, "kNewton")) {
        set_global("kNewton", py::int_(1));
        set_global("kip", py::float_(4.4482216153) * global("kNewton"));
    } else if (is_label(force, "kgf")) {
        set_global("kgf", py::int_(1));
        // With kgf as base, kip is 453.59237, and kgf is recomputed from kip further down.
        set_global("kip", py::float_(453.59237) * global("kgf"));
    }

    if (is_label(time, "sec") || is_label(time, "s")) {
        set_global("sec", py::int_(1));
    } else if (is_label(time, "msec") || is_label(time, "ms")) {
        // With milliseconds as base, one second is 1000 of them, so msec below is 1000 / 1000 =
        // 1.0.
        set_global("sec", py::int_(1000));
    }

    // From here every derived name is rebuilt from inch, kip and sec, replacing the branch values
    // above. The order matters because each line reads globals set by earlier lines: cm before dm,
    // meter and mm; meter before meter2; kNewton before Newton; meter2 before Pa.
    set_global("ft", py::int_(12) * global("inch"));
    set_global("lbf", global("kip") / py::int_(1000));
    // This is 32.2 ft per second squared in the chosen units. For inch and sec it is 32.2 * 12 / 1
    // = 386.4 up to rounding, and for ms it is divided by 1000 ** 2. It stays a local rather than
    // a global and is returned last.
    py::object gravity = (py::float_(32.2) * global("ft")) / pyops::pow(global("sec"), py::int_(2));
    set_global("inch2", global("inch") * global("inch"));
    set_global("inch3", global("inch") * global("inch") * global("inch"));
    set_global("inch4", global("inch") * global("inch") * global("inch") * global("inch"));
    set_global("ft2", global("ft") * global("ft"));
    set_global("ft3", global("ft") * global("ft") * global("ft"));
    set_global("ft4", global("ft") * global("ft") * global("ft") * global("ft"));
    set_global("ksi", global("kip") / global("inch2"));
    set_global("psi", global("lbf") / global("inch2"));
    set_global("ksf", global("kip") / global("ft2"));
    set_global("psf", global("lbf") / global("ft2"));
    set_global("klf", global("kip") / global("ft"));
    set_global("plf", global("lbf") / global("ft"));
    set_global("cm", global("inch") / py::float_(2.54));
    set_global("dm", global("cm") * py::int_(10));
    set_global("meter", global("cm") * py::int_(100));
    set_global("meter2", global("meter") * global("meter"));
    set_global("metre", global("meter"));
    set_global("mm", global("cm") / py::int_(10));
    set_global("km", py::int_(1000) * global("meter"));
    set_global("msec", global("sec") / py::int_(1000));
    set_global("ms", global("msec"));
    set_global("s", global("sec"));
    // kipmass, lbm and lbmass are force divided by gravity, that is, the masses that weigh one kip
    // or one lbf.
    set_global("kipmass", global("kip") / gravity);
    set_global("lbm", global("lbf") / gravity);
    set_global("lbmass", global("lbf") / gravity);
    set_global("kgf", global("kip") / py::float_(453.59237));
    set_global("kNewton", global("kip") / py::float_(4.4482216153));
    set_global("Newton", global("kNewton") / py::int_(1000));
    set_global("kN", global("kNewton"));
    set_global("Pa", global("Newton") / global("meter2"));
    set_global("MPa", global("Pa") * py::float_(1000000.0));
    // kgm is the mass that weighs 9.80667 Newton under the gravity above. It is never stored as a
    // global and is returned just before gravity.
    py::object kgm = (py::float_(9.80667) * global("Newton")) / gravity;
    // The caller's own label objects are stored as they are. check_label has already shown they
    // are str, so the concatenations below cannot fail on type.
    set_global("LengthUnitTXT", length);
    set_global("ForceUnitTXT", force);
    set_global("TimeUnitTXT", time);

    // These lines print on every call.
    pyprint(py::str("g: ") + py::str(gravity));
    pyprint(py::str("--OUTPUT UNITS--"));
    pyprint(py::str("Length Unit: ") + global("LengthUnitTXT"));
    pyprint(py::str("Force Unit: ") + global("ForceUnitTXT"));
    pyprint(py::str("Time Unit: ") + global("TimeUnitTXT"));

    // The names are read back into the list in this order: 48 entries, some repeated (meter,
    // metre, cm, dm, mm, km, sec, msec, ms), each repeat giving the same value twice. kgm and
    // gravity follow, making 50 items, and callers that unpack by position rely on this order.
    static constexpr const char* kReturned[] = {"LengthUnitTXT",
                                                "ForceUnitTXT",
                                                "TimeUnitTXT",
                                                "inch",
                                                "ft",
                                                "km",
                                                "meter",
                                                "metre",
                                                "dm",
                                                "cm",
                                                "mm",
                                                "meter2",
                                                "kip",
                                                "lbf",
                                                "Newton",
                                                "kN",
                                                "kNewton",
                                                "Pa",
                                                "MPa",
                                                "kgf",
                                                "ksf",
                                                "sec",
                                                "msec",
                                                "ms",
                                                "inch2",
                                                "inch3",
                                                "inch4",
                                                "ft2",
                                                "ft3",
                                                "ft4",
                                                "ksi",
                                                "psi",
                                                "psf",
                                                "klf",
                                                "plf",
                                                "meter",
                                                "metre",
                                                "cm",
                                                "dm",
                                                "mm",
                                                "km",
                                                "sec",
                                                "s",
                                                "msec",
                                                "ms",
                                                "kipmass",
                                                "lbmass",
                                                "lbm"};
    py::list out;
    // Each value is read back from the module namespace, so it is the one set just above.
    for (const char* name : kReturned) out.append(global(name));
    out.append(kgm);
    out.append(gravity);
    return out;
}

}  // namespace rv::helpers
