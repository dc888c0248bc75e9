// The seven front ends of the element-response map: each draws one fixed response quantity.
#include "common/interp.h"
#include "response/response.h"

namespace rv::response {

namespace {

// DrawElementResponse (looked up now, so a caller can replace it) with the caller's keywords and
// the front end's own ResponseQuantity. The keywords are this call's own dict: the caller's stays as it was.
py::object draw_quantity(Call& c, const char* quantity) {
    c.args<0>();
    py::dict& kwargs = c.kwargs;
    kwargs["ResponseQuantity"] = quantity;
    sibling("DrawElementResponse")(**kwargs);
    return py::none();
}

}  // namespace

py::object DrawMUy(Call& c) { return draw_quantity(c, "MUy"); }
py::object DrawRotations(Call& c) { return draw_quantity(c, "Rotation"); }
py::object DrawPlasticRotations(Call& c) { return draw_quantity(c, "thetaP"); }
py::object DrawCurvatures(Call& c) { return draw_quantity(c, "Curvature"); }
py::object drawRotations(Call& c) { return draw_quantity(c, "Rotation"); }
py::object drawPlasticRotations(Call& c) { return draw_quantity(c, "thetaP"); }
py::object drawCurvatures(Call& c) { return draw_quantity(c, "Curvature"); }

}  // namespace rv::response
