// Fiber sections of doubly symmetric I-shapes: three quadrilateral patches (bottom flange, web,
// top flange) of one material, from a rolled shape of the table or from four dimensions.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/designations.h"
#include "sections/commands.h"
#include "sections/sections.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rv::sections {

namespace {

struct Dimensions {
    py::object d, bf, tf, tw;
};

struct Counts {
    py::object nfdw, nftw, nfbf, nftf;
};

// The three patch records, counter-clockwise with y taken first. Edge I-J runs along z, J-K along
// y.
std::array<py::list, 3> patch_records(py::handle matID, const Counts& n, const Dimensions& s) {
    const py::int_ two(2);
    py::object dw = s.d - two * s.tf;
    py::object y1 = -s.d / two, y2 = -dw / two, y3 = dw / two, y4 = s.d / two;
    py::object z1 = -s.bf / two, z2 = -s.tw / two, z3 = s.tw / two, z4 = s.bf / two;
    auto quad = [&](py::handle nIJ, py::handle nJK, std::array<py::handle, 8> corners) {
        py::list rec;
        rec.append(py::str("patch"));
        rec.append(py::str("quad"));
        rec.append(matID);
        rec.append(nIJ);
        rec.append(nJK);
        for (py::handle v : corners) rec.append(v);
        return convert::opensees_values(rec);  // as the items go out
    };
    return {quad(n.nfbf, n.nftf, {y1, z4, y1, z1, y2, z1, y2, z4}),
            quad(n.nftw, n.nfdw, {y2, z3, y2, z2, y3, z2, y3, z3}),
            quad(n.nfbf, n.nftf, {y3, z4, y3, z1, y4, z1, y4, z4})};
}

// The four counts of a builder that issues its section: each within what OpenSees builds, and each
// plate's cells too (a flange nfbf by nftf, the web nftw by nfdw).
Counts counts_of(py::handle nfdw, py::handle nftw, py::handle nfbf, py::handle nftf) {
    auto fibers = [](py::handle x, const char* name) {
        return count_of(x, name, kFewestSubdivisions);
    };
    Counts n{fibers(nfdw, "nfdw"), fibers(nftw, "nftw"), fibers(nfbf, "nfbf"),
             fibers(nftf, "nftf")};
    require_cells(n.nfbf, "nfbf", n.nftf, "nftf");
    require_cells(n.nftw, "nftw", n.nfdw, "nfdw");
    return n;
}

py::list section_record(py::handle secID, const char* torsionFlag, py::handle value) {
    py::list rec;
    for (const char* word : {"section", "Fiber"}) rec.append(py::str(word));
    rec.append(secID);
    rec.append(py::str(torsionFlag));
    rec.append(value);
    return convert::opensees_values(rec);  // as the items go out
}

py::dict command_map(const py::list& sectionCall, const std::array<py::list, 3>& patches) {
    py::dict m;
    m["sectionCall"] = sectionCall;
    m["BottomFlange"] = patches[0];
    m["Web"] = patches[1];
    m["TopFlange"] = patches[2];
    return m;
}

// The section command, then the three patches, all prepared before the first goes out.
py::dict build(py::handle secID, py::handle GJ, py::handle matID, const Counts& n,
               const Dimensions& s) {
    std::array<py::list, 3> patches = patch_records(matID, n, s);
    py::list sectionCall = section_record(secID, "-GJ", GJ);
    std::vector<Command> commands{prepare("section", slice_of(sectionCall, 1, PY_SSIZE_T_MAX))};
    for (const py::list& rec : patches)
        commands.push_back(
            prepare("patch", slice_of(rec, 1, PY_SSIZE_T_MAX), py::handle(), "matID"));
    issue_all(Ops::load(), commands);
    return command_map(sectionCall, patches);
}

// Evaluates the rolled-shape texts as the shape's own unit expressions: names are looked up
// among `locals` first (the caller's parameters, `inch` and what is bound so far), then in the
// module namespace.
class ShapeTexts {
public:
    ShapeTexts(py::handle sectionLabel, py::dict locals)
        : record_(look_up(sectionLabel)), locals_(std::move(locals)) {
        if (!PyDict_Check(record_.ptr())) refuse(sectionLabel);
    }

    py::object bind(const char* key, const char* name) {
        py::object value = builtins().eval(record_[key], ns(), locals_);
        locals_[name] = value;
        return value;
    }
    Dimensions dimensions() {
        Dimensions s;
        s.d = bind("D", "d");
        s.bf = bind("Bf", "bf");
        s.tf = bind("Tf", "tf");
        s.tw = bind("Tw", "tw");
        return s;
    }
    py::dict& locals() { return locals_; }
    const py::object& record() const { return record_; }

private:
    // The shape's record from getWsectionData, whose miss warning is left out: a miss is refused
    // here, with the closest designation named in the exception.
    static py::object look_up(py::handle sectionLabel) {
        const designations::MissSaidByCaller said;
        return sibling("getWsectionData")(sectionLabel);
    }

    // A designation the table lacks: the lookup answers with the table's designations, which no
    // text can be read from.
    [[noreturn]] void refuse(py::handle sectionLabel) const {
        py::object designation = sectionLabel.attr("upper")();
        const designations::Closest near = designations::closest_designation(
            designations::table_spelling(designation, designations::kRolledSpellings),
            pyops::read_list(record_));
        py::str message =
            py::str("no rolled shape {!r} in the table of getWsectionData").format(sectionLabel);
        if (near.metric) message = py::str("{}; {}").format(message, near.metric_note());
        if (!near.designation.is_none())
            message =
                py::str("{}; the closest designation is {!r}").format(message, near.designation);
        pyops::raise(PyExc_KeyError, message);
    }

    py::object record_;
    py::dict locals_;
};

// The function's own names as the texts see them.
py::dict locals_of(std::initializer_list<std::pair<const char*, py::handle>> named) {
    py::dict locals;
    for (const auto& [name, value] : named) locals[py::str(name)] = value;
    return locals;
}

}  // namespace

py::object getFiberCommands_Wsection(Arguments& c) {
    auto [secID, matID, sectionLabel, GmodulusIn, inchFactorIn, nfdw, nftw, nfbf, nftf] =
        c.args<9>();
    const py::object Gmodulus = convert::to_plain(GmodulusIn, "Gmodulus"),
                     inchFactor = convert::to_plain(inchFactorIn, "inchFactor");
    ShapeTexts texts(sectionLabel, locals_of({{"secID", secID},
                                              {"matID", matID},
                                              {"sectionLabel", sectionLabel},
                                              {"Gmodulus", Gmodulus},
                                              {"inchFactor", inchFactor},
                                              {"nfdw", nfdw},
                                              {"nftw", nftw},
                                              {"nfbf", nfbf},
                                              {"nftf", nftf}}));
    texts.locals()["inch"] = inchFactor;
    Dimensions s = texts.dimensions();
    // The torsional constant in the same inch as the plates: inch4 formed as setMyUnits forms it.
    texts.locals()["inch4"] = inchFactor * inchFactor * inchFactor * inchFactor;
    py::object J = texts.bind("Ixx", "J");

    py::list sectionCall = pyops::gt(Gmodulus, py::int_(0))
                               ? section_record(secID, "-GJ", Gmodulus * J)
                               : section_record(secID, "-torsion", pyops::abs(Gmodulus));
    return command_map(sectionCall, patch_records(matID, {nfdw, nftw, nfbf, nftf}, s));
}

py::object buildStandardWsectionFiber(Arguments& c) {
    auto [secIDIn, matIDIn, sectionLabel, inchFactorIn, nfdwIn, nftwIn, nfbfIn, nftfIn, GJIn] =
        c.args<9>();
    const py::object secID = convert::to_tag(secIDIn, "secID"),
                     matID = convert::to_tag(matIDIn, "matID");
    const py::object inchFactor = convert::to_plain(inchFactorIn, "inchFactor");
    const Counts n = counts_of(nfdwIn, nftwIn, nfbfIn, nftfIn);
    py::object nfdw = n.nfdw, nftw = n.nftw, nfbf = n.nfbf, nftf = n.nftf;
    py::object GJ = convert::to_finite_number(GJIn, "GJ");
    ShapeTexts texts(sectionLabel, locals_of({{"secID", secID},
                                              {"matID", matID},
                                              {"sectionLabel", sectionLabel},
                                              {"inchFactor", inchFactor},
                                              {"nfdw", nfdw},
                                              {"nftw", nftw},
                                              {"nfbf", nfbf},
                                              {"nftf", nftf},
                                              {"GJ", GJ}}));
    texts.locals()["inch"] = inchFactor;
    Dimensions s = texts.dimensions();
    py::dict commands = build(secID, GJ, matID, {nfdw, nftw, nfbf, nftf}, s);
    py::object record = texts.record();
    record["FiberSectionCommandData"] = commands;
    return record;
}

py::object buildWsectionFiber(Arguments& c) {
    auto [secIDIn, matIDIn, d, bf, tf, tw, nfdw, nftw, nfbf, nftf, GJ] = c.args<11>();
    const py::object secID = convert::to_tag(secIDIn, "secID"),
                     matID = convert::to_tag(matIDIn, "matID");
    const Dimensions s{convert::to_finite_number(d, "d"), convert::to_finite_number(bf, "bf"),
                       convert::to_finite_number(tf, "tf"), convert::to_finite_number(tw, "tw")};
    const Counts n = counts_of(nfdw, nftw, nfbf, nftf);
    const py::object torsion = convert::to_finite_number(GJ, "GJ");
    return build(secID, torsion, matID, n, s);
}

}  // namespace rv::sections
