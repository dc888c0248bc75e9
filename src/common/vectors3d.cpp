// Model-to-plot axis reorderings and the fixed-axes rotation of a three-component vector.
#include "common/common.h"
#include "common/pyops.h"

#include <array>

namespace rv::common {

namespace {

// Cyclic shifts keep a right-handed frame right-handed; "Z" needs none and returns the input itself.
py::object reorder(py::handle vector, py::handle newZaxis) {
    if (pyops::eq(newZaxis, py::str("Z"))) return py::reinterpret_borrow<py::object>(vector);
    py::list shifted;
    for (int k : pyops::eq(newZaxis, py::str("Y")) ? std::array{2, 0, 1} : std::array{1, 2, 0})
        shifted.append(vector[py::int_(k)]);
    return shifted;
}

}  // namespace

py::object transformAxes3D(Call& c) { return reorder(c[0], c[1]); }

py::object transformAxes3DTitles(Call& c) { return reorder(c[0], c[1]); }

py::object rotateVector3D(Call& c) {
    py::object vector = c[0], thetaX = c[1], thetaY = c[2], thetaZ = c[3], units = c[4];
    py::module_ math = py::module_::import("math");
    py::module_ np = py::module_::import("numpy");

    // Only these three spellings mean degrees; anything else is taken as radians.
    if (pyops::eq(units, py::str("deg")) || pyops::eq(units, py::str("degree")) || pyops::eq(units, py::str("Degree"))) {
        thetaX = math.attr("radians")(thetaX);
        thetaY = math.attr("radians")(thetaY);
        thetaZ = math.attr("radians")(thetaZ);
    }
    // Python floats throughout, so the matrix is bit for bit what the interpreter would build.
    py::object cosA = math.attr("cos")(thetaZ), sinA = math.attr("sin")(thetaZ);
    py::object cosB = math.attr("cos")(thetaY), sinB = math.attr("sin")(thetaY);
    py::object cosG = math.attr("cos")(thetaX), sinG = math.attr("sin")(thetaX);

    // Rz(A) Ry(B) Rx(G): x first, then y, then z, all about the fixed axes.
    py::list rows;
    rows.append(py::make_tuple(cosA * cosB, cosA * sinB * sinG - sinA * cosG, cosA * sinB * cosG + sinA * sinG));
    rows.append(py::make_tuple(sinA * cosB, sinA * sinB * sinG + cosA * cosG, sinA * sinB * cosG - cosA * sinG));
    rows.append(py::make_tuple(-sinB, cosB * sinG, cosB * cosG));
    py::object matrix = np.attr("array")(rows);
    return np.attr("dot")(matrix, np.attr("array")(vector));
}

}  // namespace rv::common
