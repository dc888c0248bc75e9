// What one drawing of the live OpenSees model shares: the model as this call sees it (answers that
// cannot change within the call asked once and kept), the dimension rule and the zero-length rule.
// Views and response drawings make one per call; nothing here outlives the call.
#pragma once

#include "common/deps/ops.h"
#include "common/deps/pyplot.h"
#include "common/py/pyops.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace py = pybind11;

namespace rv {

// "1D", "2D" or "3D" from a node's coordinate list: one coordinate, two, any other count.
const char* dimension_of(py::handle coordinates);

// Whether an eleType answer names a zero-length class (common/shared/element_types.h): the same
// test as `answer in [...]`.
bool is_zero_length_type(py::handle eleType);

// Whether an eleType answer names a truss ("Truss", "TrussSection", "CorotTruss" ...): an element
// whose one deformation is its elongation.
bool is_truss_type(py::handle eleType);

// The look of a view's own figure: white with a black edge, or in 3-D "whitesmoke" with 3-D axes
// (the projection is made available first).
FigureLook model_figure_look(const Pyplot& plt, py::handle figSizeH, py::handle figSizeV,
                             py::handle DPI, bool threeD);

// The `VerticalAxis` option as "X", "Y" or "Z" (a lower-case letter taken as its capital):
// ValueError naming `view` for anything else, which transformAxes3D would quietly take as X.
py::object vertical_axis(const char* view, py::handle VerticalAxis);

// What a view's finish reads of its options, told true or false before anything is drawn: equal
// scales, the axes shown, and a super-title, whose font size is checked when there is one.
struct FinishSwitches {
    bool aspect = false, axesShown = true, suptitle = false;
};
FinishSwitches finish_switches(py::handle setAspectRatio, py::handle showAxes, py::handle SupTitle,
                               py::handle SupTitleFontSize);

// An amplitude a drawing scales by (`name`, its argument or option): a complex number, Python's or
// numpy's (an array of no dimension holding one too), raises TypeError naming it, as every number
// the module computes with does; the drawing would draw its real part and warn about the rest.
// Anything else is left to the drawing's own trial product.
void refuse_complex_amplitude(py::handle amplitude, const char* name);

// The arguments of view_init for the `ViewAngle` option: a number is the elevation alone (the
// azimuth stays the axes' own), two or three numbers are elevation, azimuth (and roll).
// TypeError naming `view` for a text or any other object, ValueError for another count.
py::tuple view_angles(const char* view, py::handle ViewAngle);

// A UserWarning, once per `FrontEnd`, when the `AnnotateSwitch` option is none of the forms any
// view reads ("All", "all", "Nodes", "nodes", "Elements", "elements", a list ["node", tag, ...])
// and not false: such a value labels nothing, which a caller who gives True does not expect.
void warn_unread_annotate_switch(const char* view, py::handle AnnotateSwitch);

// The elements a view passes over, by kind, and why: said once per `FrontEnd`, in one UserWarning
// naming the function the user called, "<view>: 3 elements left out: 2 FourNodeQuad (...)".
class LeftOut {
public:
    void add(py::handle eleType, const char* why);
    void warn(const char* view) const;
    // How many elements were left out.
    long long count() const;

private:
    struct Kind {
        std::string type, why;
        long long count;
    };
    std::vector<Kind> kinds_;  // in the order first met
};

class ViewContext {
public:
    explicit ViewContext(Ops ops) : ops_(std::move(ops)) {}

    // OpenSees bound by the `OpenSeesPyPath` rule (Ops::load).
    static ViewContext load(py::handle openSeesPyPath) {
        return ViewContext(Ops::load(openSeesPyPath));
    }

    const Ops& ops() const { return ops_; }

    // getNodeTags() and getEleTags(), asked on first use.
    const py::object& node_tags();
    const py::object& element_tags();

    // Per-tag answers, each asked once per call and kept by tag (a hash lookup after that).
    py::object nodeCoord(py::handle tag) {
        return cached(coords_, tag, [&] { return ops_.nodeCoord(tag); });
    }
    py::object nodeDisp(py::handle tag) {
        return cached(disps_, tag, [&] { return ops_.nodeDisp(tag); });
    }
    py::object eleNodes(py::handle tag) {
        return cached(eleNodes_, tag, [&] { return ops_.eleNodes(tag); });
    }
    py::object eleType(py::handle tag) {
        return cached(eleTypes_, tag, [&] { return ops_.eleType(tag); });
    }

    // The model's dimension from the first node getNodeTags lists. An empty domain raises
    // IndexError "<view>: the OpenSees domain has no nodes: build a model before drawing it".
    const char* dimension(const char* view);
    // The same IndexError when the domain has no nodes.
    void require_nodes(const char* view);
    // Ops::require_element_nodes on this call's kept answers, before a drawing asks OpenSees for
    // an element's forces: a walk that asks every element's nodes anyway asks nothing more.
    void require_element_nodes();

    // nodeCoord(tag) of a view that draws models of `count` coordinates only (a 2-D or a 3-D
    // sketch): ValueError otherwise, naming the view, the model's dimension and `instead`.
    py::object coordinates(py::handle tag, const char* view, int count, const char* instead);
    // The same check on the first node, before anything is drawn; the IndexError of dimension()
    // on an empty domain.
    void require_dimension(const char* view, int count, const char* instead);

private:
    // answers[tag], asked of OpenSees through `ask` the first time.
    template <typename Ask>
    static py::object cached(py::dict& answers, py::handle tag, Ask ask) {
        if (py::object known = pyops::find(answers, tag)) return known;
        py::object answer = ask();
        answers[tag] = answer;
        return answer;
    }

    Ops ops_;
    py::object nodeTags_, eleTags_;
    py::dict coords_, disps_, eleNodes_, eleTypes_;
};

}  // namespace rv
