// The runners' fall-back ladders, one table each. They look alike and are kept apart: a rung's
// step divisor, test and restored commands decide which steps of that runner converge and what it
// reports, so a change made for one runner must not reach another.
#include "analysis/ladders.h"

namespace rv::analysis {

using ladder::command;

// One quarter increment: the quarter itself, then the convergence script. The tolerance and the
// restored test and algorithm come from the run's own record.
ladder::Table static_ladder(const Ops& ops, const StaticChoices& s) {
    const ladder::Command restoreTest = command(ops, "test", s.testType, s.tol, s.maxNumIter, 0);
    const ladder::Command restoreAlgorithm = command(ops, "algorithm", s.algorithmType);
    return {
        .rungs =
            {
                {},
                {.before = {command(ops, "test", "NormDispIncr", s.tol, 2000, 0),
                            command(ops, "algorithm", "Newton", "-initial")},
                 .after = {restoreTest, restoreAlgorithm}},
                {.before = {command(ops, "algorithm", "Broyden", 8)}, .after = {restoreAlgorithm}},
                {.before = {command(ops, "algorithm", "NewtonLineSearch", 0.8)},
                 .after = {restoreAlgorithm}},
            },
        .substeps = 4,
    };
}

// One pass of the earthquake run from its base step.
ladder::Table earthquake_ladder(const Ops& ops) {
    const ladder::Command restoreAlgorithm = command(ops, "algorithm", "ModifiedNewton");
    return {
        .rungs =
            {
                {},
                {.divisor = 2.0},
                {.divisor = 4.0},
                {.divisor = 8.0},
                {.divisor = 100.0},
                {.before = {command(ops, "test", "NormDispIncr", 1e-8, 1000, 0),
                            command(ops, "algorithm", "Newton", "-initial")},
                 .after = {command(ops, "test", "EnergyIncr", 1e-8, 10, 0), restoreAlgorithm}},
                {.before = {command(ops, "algorithm", "Broyden", 8)}, .after = {restoreAlgorithm}},
                {.before = {command(ops, "algorithm", "NewtonLineSearch", 0.8)},
                 .after = {restoreAlgorithm}},
            },
    };
}

// One pass of the single-degree-of-freedom run from its base step.
ladder::Table sdof_ladder(const Ops& ops) {
    const ladder::Command restoreAlgorithm = command(ops, "algorithm", "Newton");
    return {
        .rungs =
            {
                {},
                {.divisor = 2.0},
                {.divisor = 4.0},
                {.divisor = 10.0},
                {.before = {command(ops, "test", "RelativeEnergyIncr", 1e-8, 1000, 0),
                            command(ops, "algorithm", "Newton", "-initial")},
                 .after = {command(ops, "test", "EnergyIncr", 1e-8, 10, 0), restoreAlgorithm}},
                {.before = {command(ops, "algorithm", "Broyden", 8)}, .after = {restoreAlgorithm}},
                {.before = {command(ops, "algorithm", "NewtonLineSearch", 0.8)},
                 .after = {restoreAlgorithm}},
            },
    };
}

}  // namespace rv::analysis
