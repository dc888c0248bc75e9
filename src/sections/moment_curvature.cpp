// runMomentCurvature: a rig of zero-length section elements added to the caller's model, driven
// through the target curvatures by displacement control, with the recorder fibers read after every
// increment and the limit-state stop; printMomentCurvatureExample prints the road as a script.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"
#include "sections/rigs.h"
#include "sections/sections.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace rv::sections {

namespace {

// The example script, one printed line each.
constexpr std::array<const char*, 14> kExampleLines{
    "MomCurvData = {}  ",
    "axialLoad = -190",
    "secTag = 1",
    "thisSectionLabel = RCTeeWallFiberComp_2_Rotated",
    "drawFiberSection(iAllComponentData[thisSectionLabel])",
    "peaksArray = [0.03,0.005]",
    "nCycles = 3",
    "nSteps = 100",
    "scaleFactor = 1.0",
    "CurvatureSeries = defineStrainHistory(peaksArray,nCycles,nSteps,scaleFactor)",
    "thisSectionData = iAllComponentData[thisSectionLabel] ",
    "buildSection(secTag,thisSectionData)",
    "MomCurvData[thisSectionLabel] = runMomentCurvature(secTag,axialLoad,CurvatureSeries,100,Dim)",
    "plotXYoneList(MomCurvData[thisSectionLabel][Curvature],MomCurvData[thisSectionLabel][Moment],"
    "thisSectionLabel,Curvature,Moment)",
};

constexpr const char* kComplete = ".....Moment-Curvature Analysis Complete!";
constexpr const char* kNotComplete = ".....Moment-Curvature Analysis Done, but not complete!";

bool is(py::handle value, const char* text) { return pyops::eq(value, py::str(text)); }
bool exactly_dict(py::handle x) { return PyDict_CheckExact(x.ptr()); }
// A section tag: an integer of any kind (numpy's too), but no bool, and no array of tags.
bool is_tag(py::handle x) {
    return PyIndex_Check(x.ptr()) && !PyBool_Check(x.ptr()) && !PySequence_Check(x.ptr());
}
// A number where a tag stands (a float from arithmetic among them): refused as every tag is.
bool is_number_for_tag(py::handle x) {
    return !PyBool_Check(x.ptr()) && !PyUnicode_Check(x.ptr()) &&
           (convert::is_lone_number(x) || convert::is_0d_array(x));
}

// One section of the rig: its tag, and its recorder fibers (recorder_fibers) when it has a map.
struct RigSection {
    py::int_ tag;
    py::object map;
};

// The recorder fibers (fibers of area 0) of a section's command map, read before the rig is built
// and kept as plain data: [word, y, z, 0, material] with the numbers OpenSees reads and, when the
// fiber's limit-state map names the run's stop state, that map with only that state's [min, max]
// strains. The run then meets none of the caller's objects between its steps.
py::dict recorder_fibers(py::handle map, py::handle stopLimitState) {
    py::dict fibers;
    // a snapshot of the caller's map
    const py::list records = pyops::owned(PyDict_Items(map.ptr()));
    for (py::handle entry : records) {
        auto [label, rec] = pyops::unpack<2>(entry);
        py::object word = rec[py::int_(0)], area = rec[py::int_(3)];
        if (!(is(word, "fiber") && pyops::eq(area, py::int_(0)))) continue;
        py::list fiber = pyops::list_of(py::str("fiber"), convert::opensees_value(rec[py::int_(1)]),
                                        convert::opensees_value(rec[py::int_(2)]), py::int_(0),
                                        convert::opensees_value(rec[py::int_(4)]));
        if (py::len(rec) >= 6) {
            py::object states = rec[py::int_(5)];
            py::dict limits;
            if (pyops::contains(states, stopLimitState)) {
                py::object limit = states[stopLimitState];
                auto [smallest, largest] = pyops::unpack<2>(limit);
                limits[stopLimitState] = pyops::list_of(convert::opensees_value(smallest),
                                                        convert::opensees_value(largest));
            }
            fiber.append(limits);
        }
        fibers[label] = fiber;
    }
    return fibers;
}

// secTag read before the rig is built: a section tag; a [tag, map] pair; or a chain of tags in
// series, each optionally followed directly by its map (a map that follows no tag is passed
// over). Anything else is refused here, before the model changes.
std::vector<RigSection> sections_of(py::handle secTag, py::handle stopLimitState) {
    if (is_tag(secTag) || is_number_for_tag(secTag))
        return {{convert::to_tag(secTag, "secTag"), py::object()}};
    const py::list items = pyops::read_list(secTag);
    std::vector<RigSection> sections;
    bool mapped = true;  // whether the last section has its map: a map only follows a bare tag
    for (py::handle item : items) {
        if (exactly_dict(item)) {
            if (!mapped) sections.back().map = recorder_fibers(item, stopLimitState);
            mapped = true;
        } else if (is_tag(item) || is_number_for_tag(item)) {
            sections.push_back(
                {convert::to_tag(item, "every section tag of secTag"), py::object()});
            mapped = false;
        } else {
            pyops::raise(PyExc_ValueError, py::str("secTag holds {!r}, which is neither a section "
                                                   "tag nor a command map (a dict) following one")
                                               .format(item));
        }
    }
    if (sections.empty())
        pyops::raise(
            PyExc_ValueError,
            py::str(
                "secTag must name a section: a tag, a [tag, map] pair or a list of tags (got {!r})")
                .format(secTag));
    return sections;
}

// n floats, 0.0 but `value` at index `where`.
py::tuple floats(int n, int where = 0, double value = 0.0) {
    py::tuple t(n);
    for (int i = 0; i < n; ++i) t[i] = py::float_(i == where ? value : 0.0);
    return t;
}

// The rig's layout, chosen by DimIn: the dimension and, in 3-D, the bending axis.
struct Layout {
    int nCoords;     // coordinates of a node
    int nDOF;        // degrees of freedom per node
    int bendingDof;  // BendingDOF: its displacement is the curvature, its element force the moment
    py::int_ bending;  // the same, as OpenSees is given it

    // Any other DimIn is refused: a text that names no layout (or None, or a number) would build
    // the two-dimensional rig, whatever the caller meant.
    static Layout of(py::handle DimIn) {
        static constexpr std::array<std::pair<const char*, int>, 9> kLayouts{{
            {"2D", 3},
            {"1D", 3},
            {"3D", 6},
            {"3Dz", 6},
            {"3DZ", 6},
            {"3Dy", 5},
            {"3DY", 5},
            {"3Dx", 4},
            {"3DX", 4},
        }};
        if (PyUnicode_Check(DimIn.ptr()))
            for (const auto& [name, dof] : kLayouts)
                if (is(DimIn, name))
                    return {name[0] - '0', name[0] == '3' ? 6 : 3, dof, py::int_(dof)};
        pyops::raise(PyExc_ValueError,
                     py::str("DimIn must be \"2D\", \"1D\" or \"3D\", the last optionally followed "
                             "by the bending axis \"x\", \"y\" or \"z\" (in either case), not {!r}")
                         .format(DimIn));
    }

    ModelShape model() const { return {nCoords, nDOF}; }

    // Fix flags: every degree of freedom of the fixed end; the axial and bending ones free at the
    // other end and at every node of a chain.
    py::tuple fixed(py::handle tag) const { return flags(tag, false); }
    py::tuple driven(py::handle tag) const { return flags(tag, true); }

    // A node at the origin, recorded among the rig's parts; a chain's inner node is fixed like the
    // driven end at once.
    void add_node(const Ops& ops, RigParts& parts, py::handle tag, bool drivenEnd) const {
        py::tuple node = floats(1 + nCoords);
        node[0] = tag;
        ops.apply("node", node);
        parts.node(tag, nDOF);
        if (drivenEnd) ops.apply("fix", driven(tag));
    }

private:
    py::tuple flags(py::handle tag, bool free) const {
        py::tuple t(1 + nDOF);
        t[0] = tag;
        for (int d = 1; d <= nDOF; ++d)
            t[d] = py::int_(free && (d == 1 || d == bendingDof) ? 0 : 1);
        return t;
    }
};

// One recorder fiber: the eleResponse arguments it is read with (the list the result shows) and
// the lists its readings go to.
struct RecorderFiber {
    py::list args;
    py::tuple call;  // args as a tuple, rebuilt only when args changes
    py::list stresses, strains;
    py::object limit;  // its [min, max] strain pair, or empty when nothing stops the run
};

class MomentCurvatureRun {
public:
    MomentCurvatureRun(const Ops& ops, const Layout& layout, py::object stopLimitState)
        : ops_(ops), parts_(ops), layout_(layout), stopLimitState_(std::move(stopLimitState)) {}

    // ---- the rig --------------------------------------------------------------------------------
    void add_nodes() {
        j_ = next_tag(ops_.node_tags()) + 1;
        nodeI = py::int_(j_ - 1);
        nodeJ = py::int_(j_);
        nodeList.append(nodeI);
        nodeList.append(nodeJ);
        layout_.add_node(ops_, parts_, nodeI, false);
        layout_.add_node(ops_, parts_, nodeJ, false);
        ops_.apply("fix", layout_.fixed(nodeI));
        ops_.apply("fix", layout_.driven(nodeJ));
    }

    // The sections in series from nodeI to nodeJ, each but the last ending at a new node; the
    // result's element is the last one.
    void add_elements(const std::vector<RigSection>& sections) {
        firstEle_ = next_tag(ops_.element_tags());
        py::object from = nodeI;
        for (std::size_t k = 0; k < sections.size(); ++k) {
            py::object to = nodeJ;
            if (k + 1 < sections.size()) {
                to = py::int_(j_ + static_cast<long long>(k) + 1);
                nodeList.append(to);
                layout_.add_node(ops_, parts_, to, true);
            }
            eleTag = py::int_(firstEle_ + static_cast<long long>(k));
            add_element(eleTag, from, to, sections[k].tag);
            if (sections[k].map) register_map(sections[k].tag, sections[k].map, eleTag);
            from = to;
        }
        collect_fibers();
    }

    void apply_axial_load(py::handle axialLoad) {
        ops_("remove", "timeSeries", kAxialSeries);
        ops_("remove", "loadPattern", kAxialSeries);
        ops_("remove", "timeSeries", kBendingSeries);
        ops_("remove", "loadPattern", kBendingSeries);
        ops_("timeSeries", "Constant", kAxialSeries);
        parts_.pattern(kAxialSeries);
        ops_("pattern", "Plain", kAxialSeries, kAxialSeries);
        py::tuple load = floats(1 + layout_.nDOF);
        load[0] = nodeJ;
        load[1] = axialLoad;
        ops_.apply("load", load);
        ops_("wipeAnalysis");
        parts_.analysis();
        ops_("constraints", "Transformation");
        ops_("integrator", "LoadControl", 1);
        ops_("system", "UmfPack");
        ops_("test", "NormUnbalance", 1e-9, 10);
        ops_("numberer", "RCM");
        ops_("algorithm", "Newton");
        ops_("analysis", "Static");
        record(false);
        ok = ops_("analyze", 1);
        record(false);
    }

    void apply_bending_pattern() {
        ops_("loadConst", "-time", 0.0);
        ops_("timeSeries", "Linear", kBendingSeries);
        parts_.pattern(kBendingSeries);
        ops_("pattern", "Plain", kBendingSeries, kBendingSeries);
        py::tuple load = floats(1 + layout_.nDOF, layout_.bendingDof, 1.0);
        load[0] = nodeJ;
        ops_.apply("load", load);
    }

    // ---- the curvature history ------------------------------------------------------------------
    // Every target from the curvature actually reached; false when an increment failed for good
    // (its state recorded).
    bool drive(const py::list& targets, py::handle ampFactor, py::handle numIncr) {
        const Walk how{.node = nodeJ,
                       .dof = layout_.bending,
                       .ladder = moment_curvature_ladder(ops_),
                       .ampFactorFirst = false,
                       .startReadEveryIncrement = true};
        return !walk(ops_, how, targets, ampFactor, numIncr, ok, [&] { return record(true); });
    }

    // ---- the end --------------------------------------------------------------------------------
    // The unloading's codes are not the run's: a clean run stays clean and a failed one failed.
    // Kept by request, the rig stays as it is (the next run clears it).
    void finish(bool completed, py::handle numIncr, bool remove) {
        py::object NodeDispNow = ops_.nodeDisp(nodeJ, layout_.bending);
        if (!remove) {
            parts_.release();
            return;
        }
        ops_("integrator", "DisplacementControl", nodeJ, layout_.bending, -NodeDispNow / numIncr);
        const long long reps = repetitions(numIncr);
        const model_lock::StepLoop stepping;
        for (long long r = 0; r < reps; ++r) {
            pyops::check_signals();
            ops_("analyze", 1);
        }
        ops_("wipeAnalysis");
        ops_("remove", "loadPattern", kAxialSeries);
        ops_("remove", "timeSeries", kAxialSeries);
        ops_("remove", "loadPattern", kBendingSeries);
        ops_("remove", "timeSeries", kBendingSeries);
        for (int d = 1; d <= layout_.nDOF; ++d)
            for (py::handle n : nodeList) ops_("remove", "sp", n, d);
        // Only what the run added goes, never the caller's model.
        if (completed) {
            for (py::handle e : eleList) ops_("remove", "ele", e);
            for (py::handle n : nodeList) ops_("remove", "node", n);
        } else {
            for (py::handle n : nodeList) ops_("remove", "node", n);
            for (py::handle e : eleList) ops_("remove", "ele", e);
        }
        parts_.restore_time();
        parts_.release();
    }

    py::dict result() const {
        py::dict r;
        r["eleTag"] = eleTag;
        r["nodeList"] = nodeList;
        r["Curvature"] = curvature_;
        r["Moment"] = moment_;
        r["AxialForce"] = axialForce_;
        r["StressData"] = stressData_;
        r["StrainData"] = strainData_;
        r["FiberSectionRecorderCommandData"] = commandData_;
        r["ok"] = ok;
        r["printOut"] = py::str(failed(ok) ? kNotComplete : kComplete);
        return r;
    }

    py::int_ nodeI, nodeJ, eleTag;
    py::list nodeList, eleList;
    py::object ok;  // the code of the run's last stepping analyze, the axial step's before any

private:
    void add_element(py::handle tag, py::handle from, py::handle to, py::handle section) {
        ops_("element", "zeroLengthSection", tag, from, to, section);
        parts_.element(tag);
        eleList.append(tag);
    }

    // One section's recorder fibers, as recorder_fibers keeps them, read from element `ele`.
    void register_map(py::handle section, py::handle fibers, py::handle ele) {
        py::dict commands, strains, stresses;
        commandData_[section] = commands;
        strainData_[section] = strains;
        stressData_[section] = stresses;
        for (auto [label, fiber] : py::reinterpret_borrow<py::dict>(fibers)) {
            strains[label] = py::list();
            stresses[label] = py::list();
            commands[label] =
                pyops::list_of(ele, py::str("section"), py::str("fiber"), fiber[py::int_(1)],
                               fiber[py::int_(2)], fiber[py::int_(4)], py::str("stressStrain"));
            if (py::len(fiber) < 6) continue;
            py::object limits = pyops::find(limits_, section);
            if (!limits) {
                limits = py::dict();
                limits_[section] = limits;
            }
            py::object states = fiber[py::int_(5)];
            if (pyops::contains(states, stopLimitState_)) limits[label] = states[stopLimitState_];
        }
    }

    // The fibers in the order they are read: by section, then by label, as registered.
    void collect_fibers() {
        for (auto [section, labels] : commandData_) {
            py::object stresses = stressData_[section], strains = strainData_[section];
            py::object limits = pyops::find(limits_, section);
            for (auto [label, args] : py::reinterpret_borrow<py::dict>(labels)) {
                RecorderFiber f;
                f.args = py::reinterpret_borrow<py::list>(args);
                f.call = pyops::read_tuple(f.args);
                f.stresses = stresses[label];
                f.strains = strains[label];
                if (limits) f.limit = pyops::find(limits, label);
                fibers_.push_back(std::move(f));
            }
        }
    }

    // One recorded state. With the stop test, false when a recorder fiber's strain has left its
    // range; every fiber is read either way.
    bool record(bool stopTest) {
        const py::object& B = layout_.bending;
        curvature_.append(ops_.nodeDisp(nodeJ, B));
        moment_.append(-ops_.eleForce(eleTag, B));
        axialForce_.append(-ops_.eleForce(eleTag, axial_));
        bool inside = true;
        for (RecorderFiber& f : fibers_) {
            py::object answer = ops_.apply("eleResponse", f.call);
            if (!pyops::truthy(answer)) {
                // The element answers its section's fibers one "section" deeper.
                f.args.insert(1, py::str("section"));
                f.call = pyops::read_tuple(f.args);
                answer = ops_.apply("eleResponse", f.call);
            }
            f.stresses.append(pyops::item(answer, 0));
            py::object strain = pyops::item(answer, 1);
            f.strains.append(strain);
            if (!stopTest || !f.limit) continue;
            auto [smallest, largest] = pyops::unpack<2>(f.limit);
            if (pyops::lt(strain, smallest) || pyops::gt(strain, largest)) inside = false;
        }
        return inside;
    }

    const Ops& ops_;
    RigParts parts_;                  // taken out again when the run ends by an error
    long long j_ = 0, firstEle_ = 0;  // nodeJ and the first element, as numbers
    Layout layout_;
    const py::int_ axial_{1};  // the axial degree of freedom
    py::object stopLimitState_;
    py::dict limits_, commandData_, strainData_, stressData_;
    py::list curvature_, moment_, axialForce_;
    std::vector<RecorderFiber> fibers_;
};

}  // namespace

py::object runMomentCurvature(Arguments& c) {
    auto [secTag, axialLoad, CurvatureSeries, numIncr, DimIn, ampFactor, stopLimitState, echoRun,
          OpenSeesPyPath, RemoveModelSwitch, defoDCRrecorderSwitch] = c.args<11>();
    (void)defoDCRrecorderSwitch;  // accepted, and has no effect

    // Refused before the rig is built: a NaN load or target runs without a word and gives zeros,
    // and a number OpenSees cannot read reaches it as zero.
    const std::vector<RigSection> sections = sections_of(secTag, stopLimitState);
    py::object load = convert::to_finite_number(axialLoad, "axialLoad");
    py::object factor = convert::to_finite_number(ampFactor, "ampFactor");
    const py::list targets = targets_of(CurvatureSeries, "CurvatureSeries");
    const py::int_ increments = increments_of(numIncr, static_cast<Py_ssize_t>(py::len(targets)));
    const Layout layout = Layout::of(DimIn);
    const bool echo = pyops::truthy(echoRun), removeModel = pyops::truthy(RemoveModelSwitch);
    const Ops ops = Ops::load(OpenSeesPyPath);
    ops.require_element_nodes();
    if (const std::optional<ModelShape> model = model_shape(ops))
        require_fit("DimIn", DimIn, layout.model(), *model,
                    {{"1D", {1, 3}}, {"2D", {2, 3}}, {"3D", {3, 6}}});

    const std::vector<long long> patterns = refuse_caller_patterns(ops, "runMomentCurvature");
    warn_of_reserved_patterns(patterns, "runMomentCurvature");
    if (echo) pyprint(py::str("Running Moment-Curvature Analysis...."));
    clear_left_rig(ops, patterns);
    MomentCurvatureRun run(ops, layout, stopLimitState);
    run.add_nodes();
    run.add_elements(sections);
    run.apply_axial_load(load);
    run.apply_bending_pattern();
    const bool completed = run.drive(targets, factor, increments);
    run.finish(completed, increments, removeModel);
    py::dict result = run.result();
    if (completed && echo) pyprint(result["printOut"]);
    return result;
}

py::object printMomentCurvatureExample(Arguments&) {
    for (const char* line : kExampleLines) pyprint(py::str(line));
    return py::none();
}

}  // namespace rv::sections
