#pragma once

#include "appliedscandriver.h"
#include "collectiondriver.h"
#include "journal.h"

// The journal's lines for the collection and the applied-trials scan: what each list page gave,
// why each offer left out was left out, how each category's reading ended, and what each
// applied-trials page gave, with what became of each trial it listed. Each line names the category
// and page it is about.
class CollectionJournal
{
public:
    explicit CollectionJournal(Journal journal)
        : m_journal(std::move(journal))
    { }

    // "list-page" with the counts of the page read, then one "skip" line per offer left out.
    void pageRead(const CollectionDriver::PageRead &read) const;
    // "list-page-awaited": the page asked for is still awaited.
    void pageAwaited(const CollectionDriver::PageAwaited &awaited) const;
    // "collection-end": how a category's reading ended, with its own offers listed.
    void categoryEnd(const CollectionDriver::CategoryEnd &end) const;

    // "applied-page": what the fetch of applied-trials page `page` brought.
    void appliedPage(int page, bool fetched, const AppliedScanDriver::PageTaken &taken) const;
    // "applied-trial" for each trial that an applied-trials page added: its id, its state and its
    // deadline.
    void appliedTrials(const QList<AppliedTrial> &trials) const;
    // "applied-scan-end": the scan is over, with `ids` ids from `pages` pages; the pages it left
    // out as "2,3", or "none".
    void appliedScanEnd(int pages, qsizetype ids, const QList<int> &missingPages,
                        const QString &reason) const;

private:
    Journal m_journal;
};
