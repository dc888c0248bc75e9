// getSpiralPoints: the spiral glyph of zero-length elements as two numpy arrays.
#include "views/spiral_glyph.h"
#include "common/deps/numpy.h"
#include "views/views.h"

namespace rv::views {

// Returns a Python list holding an x array and a y array, each built from all 19 glyph points in
// table order.
py::object getSpiralPoints(Arguments& c) {
    c.args<0>();
    py::list xs, ys;
    for (std::size_t k = 0; k < kSpiralGlyph.size(); ++k) {
        // The first and last points go in as the Python integer 0 and the rest as floats, so point
        // 16 keeps its negative zero.
        const bool end = k == 0 || k + 1 == kSpiralGlyph.size();
        xs.append(end ? py::object(py::int_(0)) : py::object(py::float_(kSpiralGlyph[k].x)));
        ys.append(end ? py::object(py::int_(0)) : py::object(py::float_(kSpiralGlyph[k].y)));
    }
    Numpy np;
    py::list points;
    points.append(np.array(xs));
    points.append(np.array(ys));
    return points;
}

}  // namespace rv::views
