// getMaterialStressStrain: a uniaxial material taken through target strains, by a strain-controlled
// analysis of a zero-length rig or, for Dim "0", by OpenSees' uniaxial material tester;
// testMaterial: the tester alone, one strain after another.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"
#include "sections/rigs.h"
#include "sections/sections.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rv::sections {

namespace {

// How many strains the tester takes between two looks for Ctrl-C.
constexpr std::size_t kTesterChunk = 256;

bool is(py::handle value, const char* text) { return pyops::eq(value, py::str(text)); }

// Dim as one of the four layouts; anything else (None, a number, a text that names none) would
// build the two-dimensional rig whatever the caller meant.
void require_layout(py::handle Dim) {
    if (PyUnicode_Check(Dim.ptr()))
        for (const char* name : {"0", "1D", "2D", "3D"})
            if (is(Dim, name)) return;
    pyops::raise(PyExc_ValueError,
                 py::str("Dim must be \"0\" (OpenSees' material tester), \"1D\", \"2D\" or \"3D\" "
                         "(a rig for a model of that dimension), not {!r}")
                     .format(Dim));
}

// Both lists of the result start from the unstrained state, 0.0 itself.
py::list starting_at_zero() {
    py::list l;
    l.append(py::float_(0.0));
    return l;
}

// The tags of the tester's wrappers count down from the largest OpenSees takes.
constexpr long long kTopWrapperTag = 2147483647;

// The tag of the last wrapper made through each OpenSees interface (0 before the first). OpenSees
// has no query for the materials it holds, and trying every tag taken since the last wipe made the
// N-th test pay for N refused commands. Only where a search starts: every tag is still offered to
// OpenSees, which takes it or refuses it. Read and written under the model lock.
long long& last_wrapper_tag(const Ops& ops) {
    static std::map<const void*, long long> tags;
    return tags[ops.identity()];
}

// Offers `tag` to OpenSees for the wrapper of `matTag`: whether it took it. A refusal other than a
// taken tag is raised.
bool offer(const Ops& ops, long long tag, py::handle matTag) {
    const std::optional<std::string> said =
        ops.quietly("uniaxialMaterial", "Parallel", py::int_(tag), matTag);
    if (!said) return true;
    if (said->find("similar tag exists") == std::string::npos)
        pyops::raise(ops.error_type().ptr(),
                     py::str("the material tester's copy of material {} was refused: {}")
                         .format(matTag, py::str(*said).attr("strip")()));
    return false;
}

// A new Parallel material around the caller's, at the highest free tag: the tester strains the
// material it selects, and a Parallel material holds a copy of its own of the one it wraps, so the
// caller's material (and every element built from it later) keeps the state it had. OpenSees
// cannot remove a material; the wrappers go with the next wipe. So the top tag is free only after
// a wipe, and while it is taken the search goes on below the last wrapper, whose tags above are
// all taken; the tags between that one and the top come last.
py::int_ wrapper_of(const Ops& ops, py::handle matTag) {
    // OpenSees' own error for a material it does not have, as from the tester itself.
    ops("testUniaxialMaterial", matTag);
    long long& last = last_wrapper_tag(ops);
    auto found = [&](long long tag) {
        last = tag;
        return py::int_(tag);
    };
    if (offer(ops, kTopWrapperTag, matTag)) return found(kTopWrapperTag);
    const long long below = last > 1 ? last - 1 : kTopWrapperTag - 1;
    for (long long tag = below; tag >= 1; --tag)
        if (offer(ops, tag, matTag)) return found(tag);
    for (long long tag = kTopWrapperTag - 1; tag > below; --tag)
        if (offer(ops, tag, matTag)) return found(tag);
    pyops::raise(PyExc_RuntimeError,
                 py::str("no material tag is free for the material tester's copy of material {}")
                     .format(matTag));
}

// The material's stresses at the given strains, one after another, through OpenSees' uniaxial
// material tester on a copy of it, in chunks with a look for Ctrl-C between. The tester keeps a
// bare pointer to the material it selects, and a strain after a wipe ends the process; so every
// strain is worked out (with whatever code the caller's numbers run) before the run, and the copy
// is selected again before every chunk: once a wipe (a signal handler's, another thread's plain
// OpenSees call) has taken it away, OpenSees refuses the selection.
py::list tester_stresses(const Ops& ops, py::handle matTag, const std::vector<double>& strains) {
    const py::int_ wrapper = wrapper_of(ops, convert::opensees_value(matTag));
    const model_lock::StepLoop stepping;
    py::list stress;
    for (std::size_t k = 0; k < strains.size(); ++k) {
        if (k % kTesterChunk == 0) {
            pyops::check_signals();
            ops("testUniaxialMaterial", wrapper);
        }
        ops("setStrain", pyops::real(strains[k]));
        stress.append(ops.getStress());
    }
    return stress;
}

// Dim "0": each target as a total strain, numIncr equal steps from the last target, imposed on the
// registered material itself. Nothing of the domain is touched. Step i of a segment is
// start + (target - start) * i / numIncr and its last step the target itself: a running sum of
// equal increments drifts off the targets (-0.004 became -0.003999999999999996), and a material
// whose rule changes at a strain (Concrete01 at twice its peak strain) then takes the other rule.
py::dict tester_run(const Ops& ops, py::handle matTag, const py::list& targets,
                    py::handle ampFactor, py::handle numIncr) {
    py::list strain = starting_at_zero();
    std::vector<double> imposed;
    py::object start = py::int_(0);
    const long long reps = repetitions(numIncr);
    for (py::handle thisK : targets) {
        py::object target = ampFactor * thisK;
        py::object span = target - start;
        for (long long r = 1; r <= reps; ++r) {
            if ((r - 1) % kTesterChunk == 0) pyops::check_signals();
            // a float, as every step before it
            py::object s = r == reps ? py::float_(target) : start + span * py::int_(r) / numIncr;
            strain.append(s);
            imposed.push_back(convert::to_double(s));
        }
        start = target;
    }
    py::list stress = starting_at_zero();
    for (py::handle value : tester_stresses(ops, matTag, imposed)) stress.append(value);
    py::dict out;
    out["strain"] = strain;
    out["stress"] = stress;
    return out;
}

// The rig's layout. On a one-dimensional model the nodes get one degree of freedom whatever Dim
// says: OpenSees ends the process when a zeroLength element joins nodes of three there.
struct MaterialRig {
    int nCoords, nDOF;
    bool oneDof;

    static MaterialRig of(const Ops& ops, py::handle Dim) {
        const std::optional<ModelShape> model = model_shape(ops);
        if (model && model->ndm == 1) return {1, 1, true};
        if (model) refuse_unjoinable(*model);
        const MaterialRig rig = is(Dim, "1D")   ? MaterialRig{1, 3, false}
                                : is(Dim, "3D") ? MaterialRig{3, 6, false}
                                                : MaterialRig{2, 3, false};
        // in 1-D the rig's nodes take one
        const ModelShape needs{rig.nCoords, rig.nCoords == 1 ? 0 : rig.nDOF};
        if (model)
            require_fit("Dim", Dim, needs, *model,
                        {{"1D", {1, 0}}, {"2D", {2, 3}}, {"3D", {3, 6}}, {"0", {0, 0}}});
        return rig;
    }

    // A zeroLength element joins nodes of 2 or 3 degrees of freedom in two dimensions and of 3 or
    // 6 in three; on any other model OpenSees ends the process when the element is made, so the
    // run stops before it touches the model.
    static void refuse_unjoinable(ModelShape model) {
        const auto [ndm, ndf] = model;
        const bool joinable =
            (ndm == 2 && (ndf == 2 || ndf == 3)) || (ndm == 3 && (ndf == 3 || ndf == 6));
        if (joinable) return;
        pyops::raise(PyExc_ValueError,
                     py::str("a zeroLength element cannot join nodes of {} degrees of freedom in a "
                             "{}-dimensional model (OpenSees would end the process); test the "
                             "material on a model of 2 or 3 degrees of freedom per node in 2-D, 3 "
                             "or 6 in 3-D, or with Dim \"0\"")
                         .format(ndf, ndm));
    }

    void add_node(const Ops& ops, RigParts& parts, py::handle tag) const {
        py::tuple node(1 + nCoords + (oneDof ? 2 : 0));
        node[0] = tag;
        for (int i = 1; i <= nCoords; ++i) node[i] = py::float_(0.0);
        if (oneDof) {
            node[2] = py::str("-ndf");
            node[3] = py::int_(1);
        }
        ops.apply("node", node);
        parts.node(tag, nDOF);
    }

    // The fixed end in every degree of freedom; the other free in the first only.
    void fix(const Ops& ops, py::handle tag, bool free) const {
        py::tuple flags(1 + nDOF);
        flags[0] = tag;
        for (int d = 1; d <= nDOF; ++d) flags[d] = py::int_(free && d == 1 ? 0 : 1);
        ops.apply("fix", flags);
    }

    // A unit load in the first degree of freedom.
    py::tuple unit_load(py::handle tag) const {
        py::tuple load(1 + nDOF);
        load[0] = tag;
        for (int d = 1; d <= nDOF; ++d) load[d] = py::float_(d == 1 ? 1.0 : 0.0);
        return load;
    }
};

class MaterialRun {
public:
    MaterialRun(const Ops& ops, const MaterialRig& rig) : ops_(ops), parts_(ops), rig_(rig) {}

    void build(py::handle matTag) {
        const long long i = next_tag(ops_.node_tags());
        nodeI_ = py::int_(i);
        nodeJ_ = py::int_(i + 1);
        rig_.add_node(ops_, parts_, nodeI_);
        rig_.add_node(ops_, parts_, nodeJ_);
        rig_.fix(ops_, nodeI_, false);
        rig_.fix(ops_, nodeJ_, true);
        eleTag_ = py::int_(next_tag(ops_.element_tags()));
        ops_("element", "zeroLength", eleTag_, nodeI_, nodeJ_, "-mat",
             convert::opensees_value(matTag), "-dir", 1);
        parts_.element(eleTag_);
        // Both reserved patterns go before the first step: one left at 3002 would be stepped with
        // the rig, its loads scaled by the rig's load factor (a stress), the caller's structure
        // pushed away before the rig's removal took the pattern.
        ops_("remove", "timeSeries", kAxialSeries);
        ops_("remove", "loadPattern", kAxialSeries);
        ops_("remove", "timeSeries", kBendingSeries);
        ops_("remove", "loadPattern", kBendingSeries);
        ops_("timeSeries", "Linear", kAxialSeries);
        parts_.pattern(kAxialSeries);
        ops_("pattern", "Plain", kAxialSeries, kAxialSeries);
        ops_.apply("load", rig_.unit_load(nodeJ_));
        ops_("wipeAnalysis");
        parts_.analysis();
        // Transformation, as the moment-curvature rig: the Plain handler drops the caller's rigid
        // diaphragms (their constraint matrix is no identity), and the whole domain is then
        // singular.
        ops_("constraints", "Transformation");
        ops_("system", "UmfPack");
        ops_("test", "NormUnbalance", 1e-9, 10);
        ops_("numberer", "Plain");
        ops_("algorithm", "Newton");
        ops_("integrator", "DisplacementControl", nodeJ_, 1, 0);
        ops_("analysis", "Static");
    }

    // Every target as a total strain, from where the last one ended; where it stopped when an
    // increment failed for good (its state recorded), with the strain of that target.
    std::optional<std::pair<Failure, py::object>> drive(const py::list& targets,
                                                        py::handle ampFactor, py::handle numIncr) {
        const Walk how{.node = nodeJ_,
                       .dof = py::int_(1),
                       .ladder = material_ladder(ops_),
                       .ampFactorFirst = true,
                       .startReadEveryIncrement = false};
        py::object code;
        std::optional<Failure> stop = walk(ops_, how, targets, ampFactor, numIncr, code, [&] {
            record();
            return true;
        });
        if (!stop) return std::nullopt;
        return std::pair{*stop, ampFactor * stop->thisK};
    }

    // The same at both ends: the rig's constraints, series and patterns, element and nodes.
    void remove() {
        for (int d = 1; d <= rig_.nDOF; ++d) {
            ops_("remove", "sp", nodeI_, d);
            ops_("remove", "sp", nodeJ_, d);
        }
        ops_("remove", "timeSeries", kAxialSeries);
        ops_("remove", "loadPattern", kAxialSeries);
        ops_("remove", "timeSeries", kBendingSeries);
        ops_("remove", "loadPattern", kBendingSeries);
        ops_("remove", "ele", eleTag_);
        ops_("remove", "node", nodeI_);
        ops_("remove", "node", nodeJ_);
        ops_("wipeAnalysis");
        parts_.restore_time();
        parts_.release();
    }

    py::dict result() const {
        py::dict out;
        out["strain"] = strain_;
        out["stress"] = stress_;
        return out;
    }

private:
    void record() {
        const py::int_ first(1);
        strain_.append(ops_.nodeDisp(nodeJ_, first));
        stress_.append(-ops_.eleForce(eleTag_, first));
    }

    const Ops& ops_;
    RigParts parts_;  // taken out again when the run ends by an error
    MaterialRig rig_;
    py::int_ nodeI_, nodeJ_, eleTag_;
    py::list strain_ = starting_at_zero(), stress_ = starting_at_zero();
};

}  // namespace

py::object getMaterialStressStrain(Arguments& c) {
    auto [Dim, matTagIn, inStrainSeries, ampFactor, numIncr, OpenSeesPyPath] = c.args<6>();
    // Refused before any command: a NaN or a number OpenSees cannot read reaches it as zero.
    require_layout(Dim);
    const py::object matTag = convert::to_tag(matTagIn, "matTag");
    py::object factor = convert::to_finite_number(ampFactor, "ampFactor");
    const py::list targets = targets_of(inStrainSeries, "inStrainSeries");
    const py::int_ increments = increments_of(numIncr, static_cast<Py_ssize_t>(py::len(targets)));
    const Ops ops = Ops::load(OpenSeesPyPath);
    // A wiped one-dimensional model of its own would delete the caller's material with the rest of
    // the caller's model; the tester needs no model at all.
    if (is(Dim, "0")) return tester_run(ops, matTag, targets, factor, increments);
    ops.require_element_nodes();

    const MaterialRig rig = MaterialRig::of(ops, Dim);
    const std::vector<long long> patterns = refuse_caller_patterns(ops, "getMaterialStressStrain");
    warn_of_reserved_patterns(patterns, "getMaterialStressStrain");
    clear_left_rig(ops, patterns);
    MaterialRun run(ops, rig);
    run.build(matTag);
    const auto stop = run.drive(targets, factor, increments);
    run.remove();
    // The lists stay as they are; the warning tells a run that stopped from one that finished.
    if (stop) {
        const auto& [at, strain] = *stop;
        pyops::warn(
            PyExc_RuntimeWarning,
            py::str("getMaterialStressStrain stopped at increment {} of {} towards target {} of {} "
                    "(strain {}): OpenSees' analyze returned {} on every rung of the fall-back "
                    "ladder, so the strain and stress lists end there")
                .format(at.increment, at.increments, at.target, at.targets, strain, at.code));
    }
    return run.result();
}

py::object testMaterial(Arguments& c) {
    auto [thisTitle, materialTagIn, hereStrainSeries, ampFactor, OpenSeesPyPath] = c.args<5>();
    (void)thisTitle;  // accepted, not used
    const py::object materialTag = convert::to_tag(materialTagIn, "materialTag");
    py::object factor = convert::to_finite_number(ampFactor, "ampFactor");
    convert::require_sequence(hereStrainSeries, "hereStrainSeries");
    py::list strain;
    std::vector<double> imposed;
    pyops::for_each_item(hereStrainSeries, [&](py::handle eps) {
        py::object value =
            convert::to_finite_number(eps, "every strain of hereStrainSeries") * factor;
        strain.append(value);
        imposed.push_back(convert::to_double(value));
    });
    const Ops ops = Ops::load(OpenSeesPyPath);
    py::dict out;
    out["Strain"] = strain;
    out["Stress"] = tester_stresses(ops, materialTag, imposed);
    return out;
}

}  // namespace rv::sections
