// What one drawing of the live OpenSees model shares: the model as this call sees it (answers that
// cannot change within the call asked once and kept), the dimension rule and the zero-length rule.
// Views and response drawings make one per call; nothing here outlives the call.
#pragma once

#include "common/ops.h"
#include "common/pyops.h"
#include "common/pyplot.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

// "1D", "2D" or "3D" from a node's coordinate list: one coordinate, two, any other count.
const char* dimension_of(py::handle coordinates);

// Whether an eleType answer names a zero-length class (common/element_types.h): the same test
// as `answer in [...]`.
bool is_zero_length_type(py::handle eleType);

// The look of a view's own figure: white with a black edge, or in 3-D "whitesmoke" with 3-D axes
// (the projection is made available first).
FigureLook model_figure_look(const Pyplot& plt, py::handle figSizeH, py::handle figSizeV, py::handle DPI, bool threeD);

class ViewContext {
public:
    explicit ViewContext(Ops ops) : ops_(std::move(ops)) {}

    // OpenSees bound by the `OpenSeesPyPath` rule (Ops::load).
    static ViewContext load(py::handle openSeesPyPath) { return ViewContext(Ops::load(openSeesPyPath)); }

    const Ops& ops() const { return ops_; }

    // getNodeTags() and getEleTags(), asked on first use.
    const py::object& node_tags();
    const py::object& element_tags();

    // Per-tag answers, each asked once per call and kept by tag (a hash lookup after that).
    py::object nodeCoord(py::handle tag) { return cached(coords_, tag, [&] { return ops_.nodeCoord(tag); }); }
    py::object nodeDisp(py::handle tag) { return cached(disps_, tag, [&] { return ops_.nodeDisp(tag); }); }
    py::object eleNodes(py::handle tag) { return cached(eleNodes_, tag, [&] { return ops_.eleNodes(tag); }); }
    py::object eleType(py::handle tag) { return cached(eleTypes_, tag, [&] { return ops_.eleType(tag); }); }

    // The model's dimension from the first node getNodeTags lists. An empty domain raises
    // IndexError "<view>: the OpenSees domain has no nodes: build a model before drawing it".
    const char* dimension(const char* view);
    // The same IndexError when the domain has no nodes.
    void require_nodes(const char* view);

    // nodeCoord(tag) of a view that draws models of `count` coordinates only (a 2-D or a 3-D
    // sketch): ValueError otherwise, naming the view, the model's dimension and `instead`.
    py::object coordinates(py::handle tag, const char* view, int count, const char* instead);
    // The same check on the first node, before anything is drawn; nothing on an empty domain.
    void require_dimension(const char* view, int count, const char* instead);

private:
    // answers[tag], asked of OpenSees through `ask` the first time.
    template <typename Ask>
    static py::object cached(py::dict& answers, py::handle tag, Ask ask) {
        if (py::object known = pyops::find(answers, tag)) return known;
        py::object answer = ask();
        pyops::put(answers, tag, answer);
        return answer;
    }

    Ops ops_;
    py::object nodeTags_, eleTags_;
    py::dict coords_, disps_, eleNodes_, eleTypes_;
};

}  // namespace rv
