#pragma once

#include "servicequery.h"
#include "settings.h"

#include <QString>

#include <algorithm>

using namespace Qt::StringLiterals;

// The piece of the status line that tells the applied-trials scan's count, once it has counted
// the demo user's trials applied for before the run and the wins among them to claim; it stays for
// the rest of the run.
inline QString scanPiece(ServiceQuery &query)
{
    const QList<ServiceQuery::SeededState> states = query.seededStates();
    const auto toClaim = std::count_if(states.cbegin(), states.cend(), [](const auto &trial) {
        return trial.state == u"to-claim";
    });
    return u" [扫描到申请试用: "_s + QString::number(states.size()) + u"个"_s
        + (toClaim > 0 ? u"，待领取 %1 个"_s.arg(toClaim) : QString()) + u"]"_s;
}

// The status line at rest once the applied-trials scan has counted the demo user's trials.
inline QString scanLine(const Settings &settings, ServiceQuery &query)
{
    return settings.CreditsLine() + scanPiece(query);
}
