#pragma once

#include "trialentry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// What one reading of a category list page yields.
struct ListPageCut
{
    bool recognised = false; // the page is a list page (it shows the "原价：￥" price label)
    bool ended = false; // an offer marked as ended was met: the category is done
    QList<TrialEntry> accepted; // the offers to list, in the order they were accepted
    QStringList offerIds; // the id of every offer read, accepted or not, in page order
    // Why an offer read was not listed; each offer is left out for the first reason that holds.
    enum class SkipReason {
        Seen, // listed earlier in this run, or twice on the page
        Ended, // marked as ended
        NoApplicants, // nobody applied yet
        ShortId, // an id of four digits or fewer is no trial's
        Applied, // the user applied for it already
    };
    struct SkippedOffer
    {
        QString id;
        SkipReason reason;
    };
    QList<SkippedOffer> skipped; // in page order

    // How many offers were left out for `reason`.
    int skippedFor(SkipReason reason) const;
    // The reason's name in the journal: "seen", "ended", "no-applicants", "short-id", "applied".
    static QString skipReasonName(SkipReason reason);
};

// Cuts the trial offers out of a list page's text.
//
// `pageText` is a CR followed by the inner markup of each element of the page, in document order,
// in the old serialised form (upper-case tag names, bare simple attribute values). `seenIds` holds
// the whole ids accepted earlier in this run; `appliedIds` the ids of the trials already applied
// for (the entries of the applied-trials text, see appliedIdSet in appliedpagerules.h), kept as a
// set so that the test costs the same however many trials were applied for.
//
// The offers lie between 900 characters after "付邮试用" and "主题试用". Each of up to 56 steps
// reads the offer at the next "?id=": its fields are the first matches after the id. An offer
// counts once per run; an offer whose "已结束" badge lies within 500 characters after its id ends
// the category; otherwise it is accepted when someone applied already, its id has more than 4
// digits and it was not applied for. Runs in time linear in the page text.
ListPageCut cutTrialList(QStringView pageText, const QSet<QString> &seenIds,
                         const QSet<QString> &appliedIds);

// Whether the list page that was asked for is there: the document was read after the request, it
// is a list page that shows offers, and they are not exactly the offers the list browser showed
// when the page was asked for (a page that is slow to arrive may still show those). A page's
// offers are written by its script after the address changed, so only the document can tell.
bool listPageArrived(const ListPageCut &cut, bool readSinceRequest,
                     const QStringList &offersWhenAsked);

// This many ticks on which the page asked for has loaded (or failed) and still does not show its
// offers end the category, as the ended offer does: a page past the last one or a login page after
// the session ended would otherwise be asked for forever. Ticks on which the page still loads are
// no misses: a page that never loads ends at a bound of its own, in time rather than in ticks.
inline constexpr int listPageMissesToEnd = 3;
