/*
 * Draws gaps from a range and stretches the range by capped doubling.
 */
#include "pacerules.h"

#include <QRandomGenerator>

#include <algorithm>

int drawPaceMs(const PaceRange &range, QRandomGenerator &random)
{
    if (range.maxMs <= range.minMs)
        return range.minMs;
    // bounded() excludes its upper end, hence the + 1, in 64 bits so that it cannot overflow.
    return int(random.bounded(qint64(range.minMs), qint64(range.maxMs) + 1));
}

PaceRange slowedPace(const PaceRange &range, int busyReplies)
{
    const qint64 limit
        = std::min(qint64(slowdownFactorLimit) * range.maxMs, qint64(longestSlowedPaceMs));
    const auto slowed = [&](int ms) {
        qint64 gap = ms;
        for (int i = 0; i < busyReplies && gap < limit; ++i)
            gap *= 2;
        // For 4000 to 6000 the limit is 48000: four busy replies take 4000 to 64000, cut to 48000.
        return int(std::max(qint64(ms), std::min(gap, limit)));
    };
    return {slowed(range.minMs), slowed(range.maxMs)};
}
