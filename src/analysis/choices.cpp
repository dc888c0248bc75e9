/*
 * Builds the runners' fixed analysis choices as Python objects and issues them to OpenSees in the
 * order its commands need. The same objects become the AnalysisParams dicts, so what is reported
 * is what was issued. Each make surrounds the caller's choices with fixed values: 1e-6 and 20
 * iterations for static runs, and 1e-8, 10 iterations and Newmark 0.5/0.25 for transient ones.
 */
#include "analysis/choices.h"

#include <initializer_list>
#include <utility>

namespace rv::analysis {

namespace {

// A new dict of the entries, in their order.
py::dict record_of(std::initializer_list<std::pair<const char*, py::handle>> entries) {
    // The keys keep the order given, because Python dicts keep insertion order.
    py::dict d;
    for (const auto& [key, value] : entries) d[key] = value;
    return d;
}

}  // namespace

StaticChoices StaticChoices::make(const char* testType, const char* algorithmType) {
    // The values are taken by position, so their order must follow the struct's field order.
    return {py::str("Transformation"), py::str("RCM"),         py::str("UmfPack"),
            py::float_(1e-06),         py::int_(20),           py::int_(0),
            py::str(testType),         py::str(algorithmType), py::str("Static")};
}

py::dict StaticChoices::record() const {
    return record_of({{"constraintsTypeStatic", constraintsType},
                      {"numbererTypeStatic", numbererType},
                      {"systemTypeStatic", systemType},
                      {"TolStatic", tol},
                      {"maxNumIterStatic", maxNumIter},
                      {"printFlagStatic", printFlag},
                      {"testTypeStatic", testType},
                      {"algorithmTypeStatic", algorithmType},
                      {"analysisTypeStatic", analysisType}});
}

void issue_static_setup(const Ops& ops, const StaticChoices& s, IntegratorAt at,
                        py::handle integratorArgs) {
    // wipeAnalysis first, so the commands below replace any earlier analysis objects rather than
    // add to them.
    ops("wipeAnalysis");
    ops("constraints", s.constraintsType);
    ops("numberer", s.numbererType);
    ops("system", s.systemType);
    ops("test", s.testType, s.tol, s.maxNumIter, s.printFlag);
    // With Nowhere, neither branch issues an integrator and integratorArgs goes unread.
    if (at == IntegratorAt::AfterTest) ops.apply("integrator", integratorArgs);
    ops("algorithm", s.algorithmType);
    if (at == IntegratorAt::AfterAlgorithm) ops.apply("integrator", integratorArgs);
    // analysis comes last, once every component it gathers has been set.
    ops("analysis", s.analysisType);
}

TransientChoices TransientChoices::make(const char* constraintsType, const char* numbererType,
                                        const char* systemType, const char* testType,
                                        const char* algorithmType) {
    // The values are taken by position in field order; gamma 0.5 with beta 0.25 is Newmark's
    // average acceleration.
    return {py::str(constraintsType), py::str(numbererType),  py::str(systemType),
            py::float_(1e-08),        py::int_(10),           py::int_(0),
            py::str(testType),        py::str(algorithmType), py::str("Newmark"),
            py::float_(0.5),          py::float_(0.25),       py::str("Transient")};
}

py::dict TransientChoices::record() const {
    // The convergence script's counts are meant for its tests; no command is issued with them.
    const py::int_ convergeIter(2000), convergePrint(0);
    return record_of({{"constraintsTypeDynamic", constraintsType},
                      {"numbererTypeDynamic", numbererType},
                      {"systemTypeDynamic", systemType},
                      {"TolDynamic", tol},
                      {"maxNumIterDynamic", maxNumIter},
                      {"printFlagDynamic", printFlag},
                      {"testTypeDynamic", testType},
                      {"maxNumIterConvergeDynamic", convergeIter},
                      {"printFlagConvergeDynamic", convergePrint},
                      {"algorithmTypeDynamic", algorithmType},
                      {"integratorTypeDynamic", integratorType},
                      {"NewmarkGamma", gamma},
                      {"NewmarkBeta", beta},
                      {"analysisTypeDynamic", analysisType}});
}

// No wipeAnalysis is issued here; a caller that keeps an earlier analysis issues it before this
// call.
void issue_transient_setup(const Ops& ops, const TransientChoices& t) {
    ops("constraints", t.constraintsType);
    ops("numberer", t.numbererType);
    ops("system", t.systemType);
    ops("test", t.testType, t.tol, t.maxNumIter, t.printFlag);
    ops("algorithm", t.algorithmType);
    // The integrator takes gamma and beta in the order Newmark reads them.
    ops("integrator", t.integratorType, t.gamma, t.beta);
    ops("analysis", t.analysisType);
}

}  // namespace rv::analysis
