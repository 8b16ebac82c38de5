#pragma once

#include "appliedpagerules.h"

#include <QSet>
#include <QString>

#include <optional>

// The scan of the user's applied-trials pages, once per run after the login: the page fetched
// last, the ids found so far (as the applied-trials text and as a set), and the fetches in a row
// that brought no applied-trials page. The window fetches; the driver reads and decides the end.
class AppliedScanDriver
{
public:
    struct PageTaken
    {
        AppliedPageRead read;
        std::optional<QString> end; // the scan ends: "last-page" or "pages-missing"
    };

    // The address of the next page to fetch; stays at the last page number it can count to.
    QString nextPageAddress(QStringView trialHost);
    // Takes the fetched text of the page asked for last (empty when the fetch failed).
    PageTaken take(QStringView page, QStringView trialHost);

    int AppliedScanPage() const { return m_page; }
    // " id " per entry, in the order found.
    const QString &AppliedIds() const { return m_appliedIds; }
    const QSet<QString> &appliedIdSet() const { return m_appliedIdSet; }

private:
    int m_page = 0;
    QString m_appliedIds;
    QSet<QString> m_appliedIdSet;
    int m_misses = 0;
};
