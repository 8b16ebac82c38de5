/*
 * Turns what the collection and scan drivers hand back into journal lines. Each method takes one
 * finished result, writes its numbers and flags as text under a fixed line name, and changes
 * nothing in the drivers. The lines therefore stand in the order in which the caller reports the
 * results.
 */
#include "collectionjournal.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString yesNo(bool value)
{
    return value ? u"yes"_s : u"no"_s;
}

} // namespace

void CollectionJournal::pageRead(const CollectionDriver::PageRead &read) const
{
    using SkipReason = ListPageCut::SkipReason;
    const ListPageCut &cut = read.cut;
    const auto skippedCount
        = [&cut](SkipReason reason) { return QString::number(cut.skippedFor(reason)); };
    // "ended" here counts offers left out for that reason; that the list itself has come to its
    // end is told by the "collection-end" line.
    m_journal.write(u"list-page"_s,
                    {{u"category"_s, QString::number(read.categoryId)},
                     {u"page"_s, QString::number(read.page)},
                     {u"found"_s, QString::number(cut.offerIds.size())},
                     {u"taken"_s, QString::number(cut.accepted.size())},
                     {u"seen"_s, skippedCount(SkipReason::Seen)},
                     {u"applied"_s, skippedCount(SkipReason::Applied)},
                     {u"no-applicants"_s, skippedCount(SkipReason::NoApplicants)},
                     {u"short-id"_s, skippedCount(SkipReason::ShortId)},
                     {u"ended"_s, skippedCount(SkipReason::Ended)}});
    // Each offer left out by name, so that a trial missing from the list can be looked up.
    for (const ListPageCut::SkippedOffer &skipped : cut.skipped) {
        // A "skip" line carries no category or page, so it belongs to the "list-page" line before
        // it.
        m_journal.write(
            u"skip"_s,
            {{u"offer"_s, skipped.id}, {u"reason"_s, ListPageCut::skipReasonName(skipped.reason)}});
    }
}

// The two counts move apart: a tick on a loaded page without its offers gives misses 1,
// loading-ticks 0; if the next tick finds it loading, the line reads 1 and 1.
void CollectionJournal::pageAwaited(const CollectionDriver::PageAwaited &awaited) const
{
    m_journal.write(u"list-page-awaited"_s,
                    {{u"category"_s, QString::number(awaited.categoryId)},
                     {u"page"_s, QString::number(awaited.page)},
                     {u"misses"_s, QString::number(awaited.misses)},
                     {u"loading-ticks"_s, QString::number(awaited.loadingTicks)}});
}

// "pages" is the page asked for last, read or not: a category whose page 4 never came ends with
// pages 4 and reason "page-missing". One replaced before its first tick gives 0.
void CollectionJournal::categoryEnd(const CollectionDriver::CategoryEnd &end) const
{
    m_journal.write(u"collection-end"_s,
                    {{u"category"_s, QString::number(end.categoryId)},
                     {u"pages"_s, QString::number(end.pages)},
                     {u"listed"_s, QString::number(end.listed)},
                     {u"reason"_s, end.reason}});
}

void CollectionJournal::appliedPage(int page, bool fetched,
                                    const AppliedScanDriver::PageTaken &taken) const
{
    m_journal.write(u"applied-page"_s,
                    {{u"page"_s, QString::number(page)},
                     {u"try"_s, QString::number(taken.attempt)},
                     {u"fetched"_s, yesNo(fetched)},
                     {u"recognised"_s, yesNo(taken.read.recognised)},
                     {u"ids"_s, QString::number(taken.read.newIds.size())},
                     {u"last"_s, yesNo(taken.read.lastPage)},
                     {u"missing"_s, yesNo(taken.missing)}});
}

// An empty list writes nothing, and a trial without a deadline keeps the field with an empty
// value.
void CollectionJournal::appliedTrials(const QList<AppliedTrial> &trials) const
{
    for (const AppliedTrial &trial : trials) {
        m_journal.write(u"applied-trial"_s,
                        {{u"id"_s, trial.id},
                         {u"state"_s, appliedStateName(trial.state)},
                         {u"deadline"_s, trial.deadline}});
    }
}

void CollectionJournal::appliedScanEnd(int pages, qsizetype ids, const QList<int> &missingPages,
                                       const QString &reason) const
{
    // Pages 2 and 3 give "2,3"; "none" keeps the field from being blank when no page was left out.
    QStringList missing;
    for (const int page : missingPages)
        missing.append(QString::number(page));
    m_journal.write(u"applied-scan-end"_s,
                    {{u"pages"_s, QString::number(pages)},
                     {u"ids"_s, QString::number(ids)},
                     {u"missing-pages"_s, missing.isEmpty() ? u"none"_s : missing.join(u',')},
                     {u"reason"_s, reason}});
}
