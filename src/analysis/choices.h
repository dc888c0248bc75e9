// The analysis choices of the runners: the AnalysisParams records (static and dynamic shape), each
// with the set-up it issues; the record and the set-up use the same objects.
#pragma once

#include "common/deps/ops.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::analysis {

// The nine choices in the record's key order; the record and the set-up use the same objects.
struct StaticChoices {
    py::object constraintsType, numbererType, systemType, tol, maxNumIter, printFlag, testType,
        algorithmType, analysisType;

    static StaticChoices make(const char* testType, const char* algorithmType);
    py::dict record() const;  // a new dict, keys in table order
};

// Where the set-up issues its displacement-control integrator, if at all.
enum class IntegratorAt { Nowhere, AfterTest, AfterAlgorithm };

// wipeAnalysis(), constraints, numberer, system, test, [integrator], algorithm, [integrator],
// analysis.
void issue_static_setup(const Ops& ops, const StaticChoices& s, IntegratorAt at,
                        py::handle integratorArgs);

// The choices in the record's key order; every transient set-up tests to 1e-8 in at most 10
// iterations and steps with Newmark's average acceleration. The record and the set-up use the
// same objects.
struct TransientChoices {
    py::object constraintsType, numbererType, systemType, tol, maxNumIter, printFlag, testType,
        algorithmType, integratorType, gamma, beta, analysisType;

    static TransientChoices make(const char* constraintsType, const char* numbererType,
                                 const char* systemType, const char* testType,
                                 const char* algorithmType);
    // The earthquake run's set-up, the one getAnalysisParametersDynamic issues and reports.
    static TransientChoices earthquake() {
        return make("Transformation", "RCM", "UmfPack", "EnergyIncr", "ModifiedNewton");
    }
    // A new dict, keys in table order, with the counts meant for a convergence script's tests.
    py::dict record() const;
};

// constraints, numberer, system, test, algorithm, integrator, analysis (a run that keeps no earlier
// analysis issues wipeAnalysis() first).
void issue_transient_setup(const Ops& ops, const TransientChoices& t);

}  // namespace rv::analysis
