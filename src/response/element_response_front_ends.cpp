// The seven front ends of the element-response map: each draws one fixed response quantity.
#include "common/py/interp.h"
#include "common/shared/drawing_options.h"
#include "response/response.h"

namespace rv::response {

namespace {

// DrawElementResponse (looked up now, so a caller can replace it) with the caller's keywords and
// the front end's own ResponseQuantity. The keywords are this call's own dict: the caller's stays
// as it was.
py::object draw_quantity(Call& c, const char* name, const char* quantity) {
    c.args<0>();
    UserCall call(name);
    py::dict& kwargs = c.kwargs;
    kwargs["ResponseQuantity"] = quantity;
    sibling("DrawElementResponse")(**kwargs);
    return py::none();
}

}  // namespace

py::object DrawMUy(Call& c) { return draw_quantity(c, "DrawMUy", "MUy"); }
py::object DrawRotations(Call& c) { return draw_quantity(c, "DrawRotations", "Rotation"); }
py::object DrawPlasticRotations(Call& c) {
    return draw_quantity(c, "DrawPlasticRotations", "thetaP");
}
py::object DrawCurvatures(Call& c) { return draw_quantity(c, "DrawCurvatures", "Curvature"); }
py::object drawRotations(Call& c) { return draw_quantity(c, "drawRotations", "Rotation"); }
py::object drawPlasticRotations(Call& c) {
    return draw_quantity(c, "drawPlasticRotations", "thetaP");
}
py::object drawCurvatures(Call& c) { return draw_quantity(c, "drawCurvatures", "Curvature"); }

}  // namespace rv::response
