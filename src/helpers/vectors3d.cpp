// Model-to-plot axis reorderings and the fixed-axes rotation of a three-component vector.
#include "common/deps/numpy.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/pyops.h"
#include "helpers/helpers.h"

#include <array>

namespace rv::helpers {

namespace {

// Cyclic shifts keep a right-handed frame right-handed; "Z" needs none and returns the input
// itself.
py::object reorder(py::handle vector, py::handle newZaxis) {
    if (pyops::eq(newZaxis, py::str("Z"))) return py::reinterpret_borrow<py::object>(vector);
    py::list shifted;
    for (int k : pyops::eq(newZaxis, py::str("Y")) ? std::array{2, 0, 1} : std::array{1, 2, 0})
        shifted.append(vector[py::int_(k)]);
    return shifted;
}

// The vector's three components, read as any iterable is (a tuple, a numpy array, a generator) and
// no further than a fourth, so an endless one ends too, each as the Python number it stands for; a
// mapping, a set, bytes or a text is refused as any sequence of numbers is.
py::list three_components(py::handle xyzVector) {
    convert::require_sequence(xyzVector, "xyzVector");
    auto refuse = [] { pyops::raise(PyExc_ValueError, "xyzVector must hold 3 numbers"); };
    py::list components;
    for (py::handle item : pyops::read_items(xyzVector)) {
        if (components.size() == 3) refuse();
        components.append(convert::to_plain(item, "every component of xyzVector"));
    }
    if (components.size() != 3) refuse();
    return components;
}

}  // namespace

py::object transformAxes3D(Arguments& c) {
    auto [xyzVector, newZaxis] = c.args<2>();
    return reorder(xyzVector, newZaxis);
}

py::object transformAxes3DTitles(Arguments& c) {
    auto [xyzVector, newZaxis] = c.args<2>();
    return reorder(xyzVector, newZaxis);
}

py::object rotateVector3D(Arguments& c) {
    auto [xyzVector, thetaXIn, thetaYIn, thetaZIn, units] = c.args<5>();
    // math would take a numpy complex angle as its real part.
    py::object thetaX = convert::to_plain(thetaXIn, "thetaX"),
               thetaY = convert::to_plain(thetaYIn, "thetaY"),
               thetaZ = convert::to_plain(thetaZIn, "thetaZ");
    const py::list vector = three_components(xyzVector);
    Math math;
    Numpy np;

    // Only these three spellings mean degrees; anything else is taken as radians.
    if (pyops::eq(units, py::str("deg")) || pyops::eq(units, py::str("degree")) ||
        pyops::eq(units, py::str("Degree"))) {
        thetaX = math.radians(thetaX);
        thetaY = math.radians(thetaY);
        thetaZ = math.radians(thetaZ);
    }
    // Python floats throughout, so the matrix is bit for bit what the interpreter would build.
    py::object cosA = math.cos(thetaZ), sinA = math.sin(thetaZ);
    py::object cosB = math.cos(thetaY), sinB = math.sin(thetaY);
    py::object cosG = math.cos(thetaX), sinG = math.sin(thetaX);

    // Rz(A) Ry(B) Rx(G): x first, then y, then z, all about the fixed axes.
    py::list rows;
    rows.append(py::make_tuple(cosA * cosB, cosA * sinB * sinG - sinA * cosG,
                               cosA * sinB * cosG + sinA * sinG));
    rows.append(py::make_tuple(sinA * cosB, sinA * sinB * sinG + cosA * cosG,
                               sinA * sinB * cosG - cosA * sinG));
    rows.append(py::make_tuple(-sinB, cosB * sinG, cosB * cosG));
    py::object matrix = np.array(rows);
    return np.dot(matrix, np.array(vector));
}

}  // namespace rv::helpers
