// Pauses the interpreter's cyclic garbage collector for the life of a drawing (or a walk). A walk
// that makes thousands of matplotlib artists otherwise spends about a third of its time in
// collections that find nothing to free, and a pause that ends before the drawing does only
// brings the one large collection of everything it made forward into the drawing, where it also
// moves the artists along the generations sooner. The caller's state comes back on every exit,
// exceptions included: a collector the caller had disabled stays disabled, and nothing is
// collected or frozen here.
#pragma once

#include <Python.h>

namespace rv {

class GcPause {
public:
    GcPause() : wasEnabled_(PyGC_Disable()) {}
    ~GcPause() {
        if (wasEnabled_) PyGC_Enable();
    }
    GcPause(const GcPause&) = delete;
    GcPause& operator=(const GcPause&) = delete;

private:
    int wasEnabled_;
};

}  // namespace rv
