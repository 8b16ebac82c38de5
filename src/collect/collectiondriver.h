#pragma once

#include "listpagerules.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class DocumentSnapshot;

// The collection of categories' list pages, one category after the other: the category read now,
// the categories still to come, the page asked for last, what the list browser showed when it was
// asked for, the ticks in a row on which it has not come, and the offers listed in this run (so
// that a page read again, or an offer of two categories, lists nothing twice). It decides from the
// page the list browser shows; the window asks for pages, lists offers and writes the journal.
class CollectionDriver
{
public:
    // A category to collect: its id and a list page's address up to and including "&page=".
    struct Category
    {
        int id = 0;
        QString pageAddressPrefix;
    };

    // How a category's reading ended.
    struct CategoryEnd
    {
        int categoryId = 0;
        int pages = 0; // the page asked for last
        QString reason; // "ended" (its ended offer) or "page-missing" (a page did not come)
    };

    // What one tick of the collection came to.
    struct Tick
    {
        std::optional<ListPageCut> page; // the page asked for arrived and was read
        int pageNumber = 0; // which page of the category `page` is
        bool awaited = false; // the page asked for has not arrived yet
        std::optional<CategoryEnd> categoryEnd; // the category read until now is done
        bool finished = false; // and it was the last one: the collection is over
        std::optional<QString> request; // the address of the page to ask for now
    };

    // Starts collecting `categories` in their order, each from its first page. The offers listed
    // before stay listed.
    void start(const QList<Category> &categories);
    // Adds `category` after those still to come, unless it is among them or read now.
    void append(const Category &category);

    // Reads the page the list browser shows (none while it loads), if it is the one asked for;
    // `readSinceRequest` says whether it was read after the latest request. The end of a
    // category that is not the last goes on with the next one in the same tick.
    Tick tick(const DocumentSnapshot *shown, bool readSinceRequest,
              const QSet<QString> &appliedIds);

    int CategoryId() const { return m_current.id; }
    const QString &CategoryUrl() const { return m_current.pageAddressPrefix; }
    int CategoryPage() const { return m_page; }
    int misses() const { return m_misses; }
    // The place of the category read now among the categories of this run (1 for the first),
    // and how many the run has.
    int categoryNumber() const { return m_categoriesInRun - int(m_queue.size()); }
    int categoryCount() const { return m_categoriesInRun; }

private:
    void beginCategory(const DocumentSnapshot *shown, Tick &tick);

    Category m_current;
    QList<Category> m_queue; // the categories still to come, in their order
    int m_categoriesInRun = 0;
    int m_page = 0;
    int m_misses = 0;
    QStringList m_offersWhenAsked;
    QSet<QString> m_seenIds;
};
