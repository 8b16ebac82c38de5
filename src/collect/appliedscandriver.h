#pragma once

#include "appliedpagerules.h"
#include "appliedstaterules.h"
#include "settings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The scan of the user's applied-trials pages, once per run after the login: the page fetched
// last and how often it was tried, the ids found so far (as the applied-trials text and as a set)
// with what became of each, and the pages that could not be read. The window fetches; the driver
// reads and decides what to fetch next and when the scan ends.
//
// A page that does not come (a failed fetch, or a text that is no applied-trials page) is tried
// again, up to appliedPageTries times in all, resting one tick more after each try; a page still
// missing then is left out and the scan goes on with the next. A scan that cannot read two pages
// in a row ends, since a service that answers nothing would otherwise be asked forever.
class AppliedScanDriver
{
public:
    struct PageTaken
    {
        AppliedPageRead read;
        QList<AppliedTrial> newTrials; // one for each of read.newIds, in the same order
        int attempt = 1; // the try of its page this text was, from 1
        bool tryAgain = false; // the page did not come and will be tried again
        bool missing = false; // the page did not come on its last try and is left out
        std::optional<QString> end; // the scan ends: "last-page" or "pages-missing"
    };

    // The address to fetch on this tick: the next page, or the page that did not come when it is
    // tried again; nothing on a tick on which the scan rests before trying again. The page
    // number stays at the last one it can count to.
    std::optional<QString> nextPageAddress(const Settings &settings);
    // Takes the fetched text of the page asked for last (empty when the fetch failed).
    PageTaken take(QStringView page, QStringView trialHost);

    int AppliedScanPage() const { return m_page; }
    // " id " per entry, in the order found.
    const QString &AppliedIds() const { return m_appliedIds; }
    const QSet<QString> &appliedIdSet() const { return m_appliedIdSet; }
    // Each trial of AppliedIds, in the same order, with the state of the first page that
    // listed it.
    const QList<AppliedTrial> &appliedTrials() const { return m_appliedTrials; }
    // The pages left out because they did not come, in page order: trials listed on them may
    // not be known as applied for.
    const QList<int> &missingPages() const { return m_missingPages; }

private:
    int m_page = 0;
    int m_tries = 0; // of the page m_page, while it has not come
    int m_rest = 0; // ticks to rest before the next try
    QString m_appliedIds;
    QSet<QString> m_appliedIdSet;
    QList<AppliedTrial> m_appliedTrials;
    AppliedPageTemplate m_pageTemplate; // learned from the pages read so far
    QList<int> m_missingPages;
    int m_missingInRow = 0;
};
