#pragma once

#include "listpagerules.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class DocumentSnapshot;

// The collection of one category's list pages: the category, the page asked for last, what the
// list browser showed when it was asked for, the ticks in a row on which it has not come, and the
// offers listed in this run (so that a page read again lists nothing twice). It decides from the
// page the list browser shows; the window asks for pages, lists offers and writes the journal.
class CollectionDriver
{
public:
    // What one tick of the collection came to.
    struct Tick
    {
        std::optional<ListPageCut> page; // the page asked for arrived and was read
        int pageNumber = 0; // which page of the category `page` is
        bool awaited = false; // the page asked for has not arrived yet
        std::optional<QString> end; // the collection ends: "ended" or "page-missing"
        std::optional<QString> request; // the address of the page to ask for now
    };

    // Starts collecting `categoryId` from its first page; `pageAddressPrefix` is a list page's
    // address up to and including "&page=". The offers listed before stay listed.
    void start(int categoryId, const QString &pageAddressPrefix);

    // Reads the page the list browser shows (none while it loads), if it is the one asked for;
    // `readSinceRequest` says whether it was read after the latest request.
    Tick tick(const DocumentSnapshot *shown, bool readSinceRequest,
              const QSet<QString> &appliedIds);

    int CategoryId() const { return m_categoryId; }
    const QString &CategoryUrl() const { return m_categoryUrl; }
    int CategoryPage() const { return m_page; }
    int misses() const { return m_misses; }

private:
    int m_categoryId = 0;
    QString m_categoryUrl;
    int m_page = 0;
    int m_misses = 0;
    QStringList m_offersWhenAsked;
    QSet<QString> m_seenIds;
};
