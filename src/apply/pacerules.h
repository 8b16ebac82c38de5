#pragma once

#include "pacerange.h"

class QRandomGenerator;

// A gap of the batch's pace, drawn uniformly within `range`, both ends included, from `random`.
int drawPaceMs(const PaceRange &range, QRandomGenerator &random);

// A service that asks the batch to wait slows every later gap down: each of its busy replies
// doubles the range, up to slowdownFactorLimit times the range's top and never beyond
// longestSlowedPaceMs. A range the user set beyond that limit stays as it was: the slowdown never
// quickens the pace.
inline constexpr int slowdownFactorLimit = 8;
inline constexpr int longestSlowedPaceMs = 5 * 60 * 1000;
PaceRange slowedPace(const PaceRange &range, int busyReplies);
