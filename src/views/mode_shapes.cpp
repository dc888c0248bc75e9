// The front ends of the model view: one mode shape, a series of mode shapes, and the five-option
// model view.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "views/views.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

// "Mode-" + str(mode)
py::object mode_title(py::handle mode) { return py::str("Mode-") + py::str(mode); }

// DrawModel(**copy of kwargs): its (figure, axes), or None when it drew into a plotly figure.
py::object draw_model(const py::object& DrawModel, const py::dict& kwargs) {
    py::object result = DrawModel(**py::dict(kwargs));
    if (result.is_none()) return result;
    auto [fig, ax] = pyops::unpack<2>(result);
    return py::make_tuple(fig, ax);
}

// DrawModeShape asks only whether figMap is given, and DrawModel ignores it: an option all the
// same, which the unknown-option warning knows.
constexpr const char* kFigMap = "figMap";
const OptionNames kFigMapName{kFigMap};

}  // namespace

py::object DrawModeShape(Arguments& c) {
    auto [thisModeIn] = c.args<1>();
    // An integer of any kind (an object with __index__ too) as the int it stands for, in the title
    // too; any other value goes on to DrawModel, which judges it.
    const py::object thisMode =
        PyIndex_Check(thisModeIn.ptr()) && !PySequence_Check(thisModeIn.ptr())
            ? py::object(convert::to_index(thisModeIn))
            : py::reinterpret_borrow<py::object>(thisModeIn);
    FrontEnd frontEnd("DrawModeShape");
    py::object DrawModel = sibling("DrawModel");
    // Without an installed openseespy the call stops here, whatever OpenSeesPyPath it hands on.
    Ops::installed();
    py::dict& kwargs = c.kwargs;
    kwargs["thisMode"] = thisMode;
    // A caller who passes figMap (whatever its value) keeps the labels asked for.
    if (!pyops::contains(kwargs, kFigMap)) kwargs["AnnotateSwitch"] = py::bool_(false);
    kwargs["Title"] = mode_title(thisMode);
    return draw_model(DrawModel, kwargs);
}

py::object DrawModeShapes(Arguments& c) {
    auto [NmodesIn] = c.args<1>();
    const py::int_ Nmodes = convert::to_whole_number(NmodesIn, "Nmodes");
    // What DrawModel says about the keywords is said once, not once per mode.
    FrontEnd frontEnd("DrawModeShapes");
    py::object DrawModel = sibling("DrawModel");
    // Without an installed openseespy the call stops here, whatever OpenSeesPyPath it hands on.
    Ops::installed();
    // A figMap keyword changes nothing here: it reaches DrawModel, which ignores it.
    py::dict& kwargs = c.kwargs;
    py::dict figMap;
    for (py::handle mode : pyops::read_items(builtins().range(py::int_(1), Nmodes + py::int_(1)))) {
        py::dict entry;
        figMap[mode] = entry;
        kwargs["thisMode"] = mode;
        kwargs["AnnotateSwitch"] = py::bool_(false);
        kwargs["Title"] = mode_title(mode);
        py::object drawn = draw_model(DrawModel, kwargs);
        // Under plotly output DrawModel gives no figure and axes: None under both keys.
        entry["Fig"] = drawn.is_none() ? drawn : py::object(drawn[py::int_(0)]);
        entry["Ax"] = drawn.is_none() ? drawn : py::object(drawn[py::int_(1)]);
    }
    return figMap;
}

py::object drawModel(Arguments& c) {
    auto [Dim, Title, thisMode, ModeAmp, AnnotateSwitch] = c.args<5>();
    FrontEnd frontEnd("drawModel");
    sibling("DrawModel")("Dim"_a = Dim, "Title"_a = Title, "thisMode"_a = thisMode,
                         "ModeAmp"_a = ModeAmp, "AnnotateSwitch"_a = AnnotateSwitch,
                         "showFig"_a = true);
    return py::none();
}

}  // namespace rv::views
