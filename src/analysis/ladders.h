// The runners' fall-back ladder tables (ladders.cpp), built per call for the run's Ops.
#pragma once

#include "analysis/choices.h"
#include "common/deps/ops.h"
#include "common/shared/ladder.h"

namespace rv::analysis {

// The static runners' convergence script over one quarter increment, read from their record.
ladder::Table static_ladder(const Ops& ops, const StaticChoices& s);
// The earthquake run's pass, and the single-degree-of-freedom run's pass.
ladder::Table earthquake_ladder(const Ops& ops);
ladder::Table sdof_ladder(const Ops& ops);

}  // namespace rv::analysis
