#pragma once

#include "livewindow.h"
#include "runningservice.h"
#include "servicequery.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QTest>

// Steps and checks shared by the reliability tests.

inline constexpr int BeautyCategory = 1; // o_cat_id of "美容护肤", the first category button
inline const QString BeautyButton = QStringLiteral("Command8");
inline const QString LoggedInCaption = QStringLiteral("Mossbell V1.2 [已登录]");
// How long a step that waits on the window or the service may take before the test gives up.
inline constexpr int Patience = 60000;

inline QString serviceOrigin(const RunningService &service)
{
    const QString host = service.settings().TrialHost;
    return u"http://"_qs + host.left(host.indexOf(u'/'));
}

// What the collection of a category must list, in order, worked out from the service's own data:
// every offer of the category's pages up to the page that shows an ended offer, each once, leaving
// out offers nobody applied for yet, short ids of four digits or fewer, and the ids in `applied`
// (the trials the window knew as applied for while it collected).
inline QStringList expectedCollection(ServiceQuery &query, int oCatId, const QStringList &applied)
{
    QStringList expected;
    QSet<QString> seen;
    for (const QStringList &page : query.categoryPages(oCatId)) {
        bool ended = false;
        for (const QString &id : page) {
            if (seen.contains(id))
                continue;
            const QJsonObject trial = query.trial(id);
            if (trial.value(u"ended"_qs).toBool()) {
                ended = true;
                continue;
            }
            if (trial.value(u"applicants"_qs).toInt() > 0 && id.size() > 4
                && !applied.contains(id)) {
                expected.append(id);
                seen.insert(id);
            }
        }
        if (ended)
            break;
    }
    return expected;
}

// The list and the window's trial table as they stand, to compare before and after a step.
struct ListContents
{
    QStringList numbers; // column 0, top to bottom
    QStringList ids; // column 1, top to bottom
    QStringList trialIds; // the window's table, slot 0 included
    int trialCount = 0;

    static ListContents of(const LiveWindow &window)
    {
        return {window.columnTexts(0), window.columnTexts(1), window.state().TrialIds,
                window.state().TrialCount};
    }
    bool operator==(const ListContents &) const = default;
};

// What is wrong with the list of a collection that was not sorted: the rows must be numbered
// 1 … N from the top, no id may show twice, the count must be N, and slot n of the trial table
// must hold the id of row n. Empty when all holds.
inline QString listProblems(const LiveWindow &window)
{
    const ListContents list = ListContents::of(window);
    QStringList problems;
    if (list.trialCount != list.ids.size())
        problems.append(u"TrialCount %1 for %2 rows"_qs.arg(list.trialCount).arg(list.ids.size()));
    QSet<QString> seen;
    for (qsizetype row = 0; row < list.ids.size(); ++row) {
        const QString &id = list.ids.at(row);
        const qsizetype number = row + 1;
        if (list.numbers.at(row) != QString::number(number))
            problems.append(u"row %1 numbered %2"_qs.arg(number).arg(list.numbers.at(row)));
        if (seen.contains(id))
            problems.append(u"id %1 listed again in row %2"_qs.arg(id).arg(number));
        seen.insert(id);
        if (list.trialIds.value(number) != id)
            problems.append(u"slot %1 holds \"%2\", row %1 shows %3"_qs.arg(number).arg(
                list.trialIds.value(number), id));
        if (problems.size() > 10)
            break;
    }
    return problems.join(u"; "_qs);
}

// Whether every entry of `part` is in `whole`, in the same order.
inline bool isInOrderSubset(const QStringList &part, const QStringList &whole)
{
    qsizetype at = 0;
    for (const QString &entry : part) {
        at = whole.indexOf(entry, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}
