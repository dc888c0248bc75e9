// Steel-shape designations read as numbers, for the closest designation that a lookup missing its
// shape names: the rolled-shape table and the hollow-section table both answer through it, and so
// do the fiber builders that look a rolled shape up.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <span>
#include <utility>

namespace py = pybind11;

namespace rv::designations {

// The caller's characters a table writes otherwise ("." as "P" in W6X8P5), in the order they are
// replaced.
using Spelling = std::pair<const char*, const char*>;
using Spellings = std::span<const Spelling>;
// The rolled shapes write a decimal point as "P" and a fraction bar as "o"; the hollow sections a
// decimal point as "pt", a fraction bar as "o" and the dash of a mixed number as "dash"
// (HSS5dash1o2X5dash1o2X3o8, HSS6pt625X0pt280).
inline constexpr std::array<Spelling, 2> kRolledSpellings{{{".", "P"}, {"/", "o"}}};
inline constexpr std::array<Spelling, 3> kHollowSpellings{{{".", "pt"}, {"/", "o"}, {"-", "dash"}}};

// The designation as the table writes it: the steel manual's own spellings ("W6X8.5",
// "HSS6X6X3/8") have characters the table writes as letters or words. A designation that is not a
// str (bytes) is left as it is.
py::object table_spelling(py::handle designation, Spellings spellings);

// The designation of a table closest to one it lacks.
struct Closest {
    py::object designation;  // None when none is close
    // The asked designation reads as metric (mm, kg/m) and `designation` is the US one nearest it.
    bool metric = false;
    // The rolled shapes have a weight (lb/ft), the hollow sections a wall thickness.
    bool weight = false;

    // What a message adds when the asked designation reads as metric: "the table is in US units
    // (inch, lb/ft), not metric (mm, kg/m)".
    py::str metric_note() const;
};

// The entry of `designations` (a table's keys, in table order) closest to `asked`, a designation
// it lacks, spelt as the table spells (table_spelling). A designation read as numbers (family: W,
// S, M, HP, rectangular or round HSS; nominal sizes; weight or wall thickness; the table's "a o b"
// as a/b, "pt" and "P" as a decimal point) gets the entry of the same family and nominal sizes of
// the nearest weight or wall, the first in table order on a tie. A W deeper than 100 or an HSS
// whose first size is above 24 is metric (mm, kg/m): it gets the US entry of the nearest sizes,
// then the nearest weight or wall. Anything else, or a family and size the table lacks, gets the
// nearest text (difflib), or None.
Closest closest_designation(py::handle asked, py::handle designations);

// A lookup whose miss its caller turns into an exception that names the closest designation
// itself (the rolled-shape fiber builders): the table lookup called inside this scope, on this
// thread, leaves out its miss warning, so the miss is said once. The first lookup inside takes
// the scope's word (`take`); a nested lookup of the caller's own warns as usual.
class MissSaidByCaller {
public:
    MissSaidByCaller();
    ~MissSaidByCaller();
    MissSaidByCaller(const MissSaidByCaller&) = delete;
    MissSaidByCaller& operator=(const MissSaidByCaller&) = delete;

    // Whether the lookup now starting is one whose miss its caller says; asked once per lookup.
    static bool take();

private:
    bool outer_;
};

}  // namespace rv::designations
