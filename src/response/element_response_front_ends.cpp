// The seven front ends of the element-response map: each draws one fixed response quantity.
#include "common/py/interp.h"
#include "common/shared/drawing_options.h"
#include "response/response.h"

namespace rv::response {

namespace {

// DrawElementResponse (looked up now, so a caller can replace it) with the caller's keywords and
// the front end's own ResponseQuantity. The keywords are this call's own dict: the caller's stays
// as it was.
py::object draw_quantity(Arguments& c, const char* name, const char* quantity) {
    c.args<0>();
    FrontEnd frontEnd(name);
    py::dict& kwargs = c.kwargs;
    kwargs["ResponseQuantity"] = quantity;
    sibling("DrawElementResponse")(**kwargs);
    return py::none();
}

}  // namespace

py::object DrawMUy(Arguments& c) { return draw_quantity(c, "DrawMUy", "MUy"); }
py::object DrawRotations(Arguments& c) { return draw_quantity(c, "DrawRotations", "Rotation"); }
py::object DrawPlasticRotations(Arguments& c) {
    return draw_quantity(c, "DrawPlasticRotations", "thetaP");
}
py::object DrawCurvatures(Arguments& c) { return draw_quantity(c, "DrawCurvatures", "Curvature"); }
py::object drawRotations(Arguments& c) { return draw_quantity(c, "drawRotations", "Rotation"); }
py::object drawPlasticRotations(Arguments& c) {
    return draw_quantity(c, "drawPlasticRotations", "thetaP");
}
py::object drawCurvatures(Arguments& c) { return draw_quantity(c, "drawCurvatures", "Curvature"); }

}  // namespace rv::response
