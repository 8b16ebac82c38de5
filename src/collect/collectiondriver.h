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
// asked for, the ticks in a row on which it has not come, and the offers and categories listed
// since the list was last emptied (so that a page read again, or an offer of two categories, lists
// nothing twice). It decides from the page the list browser shows; the window asks for pages,
// lists offers and writes the journal.
class CollectionDriver
{
public:
    // A category to collect: its id and a list page's address up to and including "&page=".
    struct Category
    {
        int id = 0;
        QString pageAddressPrefix;
    };

    // How a category's reading ended: "ended" (its ended offer), "page-missing" (a page did not
    // come), "restarted" (another collection took its place) or "stopped" (by the user).
    struct CategoryEnd
    {
        int categoryId = 0;
        int pages = 0; // the page asked for last
        int listed = 0; // the offers of this category that were listed
        QString reason;
    };

    // A list page that arrived and was read.
    struct PageRead
    {
        ListPageCut cut;
        int categoryId = 0;
        int page = 0;
    };

    // The page asked for has not arrived, and the category goes on waiting for it.
    struct PageAwaited
    {
        int categoryId = 0;
        int page = 0;
        int misses = 0; // ticks in a row without it, this one included
    };

    // A page to ask the list browser for.
    struct PageRequest
    {
        QString address;
        // A category's first page is loaded as a new document, not as a move within the one shown:
        // whatever the page of the category before still has on its way dies with that page, and
        // so can never be shown as this category's.
        bool newDocument = false;

        bool operator==(const PageRequest &) const = default;
    };

    // What one tick of the collection came to.
    struct Tick
    {
        std::optional<PageRead> read;
        std::optional<PageAwaited> awaited; // never on the tick whose miss ends the category
        std::optional<CategoryEnd> categoryEnd; // the category read until now is done
        bool finished = false; // and it was the last one: the collection is over
        std::optional<PageRequest> request;
    };

    // Starts collecting `categories` in their order, each from its first page, after the offers
    // listed since the list was last emptied; gives the end of the category a running collection
    // leaves unfinished ("restarted").
    std::optional<CategoryEnd> start(const QList<Category> &categories);
    // Adds `category` after those still to come, unless it has been listed since the list was last
    // emptied, is read now or is to come; returns whether it was added.
    bool append(const Category &category);
    // Whether the category numbered `id` has been read (or begun, or is to come) since the list
    // was last emptied.
    bool hasListed(int id) const;
    // The list was emptied: its offers and categories may be listed again.
    void listEmptied();
    // The user stops the collection; gives the end of the category read now ("stopped").
    std::optional<CategoryEnd> stop();

    // Reads the page the list browser shows (none while it loads), if it is the one asked for;
    // `readSinceRequest` says whether it was read after the latest request. The end of a
    // category that is not the last goes on with the next one in the same tick.
    Tick tick(const DocumentSnapshot *shown, bool readSinceRequest,
              const QSet<QString> &appliedIds);

    bool running() const { return m_running; }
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
    CategoryEnd endOfCurrent(const QString &reason) const;

    bool m_running = false;
    Category m_current;
    QList<Category> m_queue; // the categories still to come, in their order
    int m_categoriesInRun = 0;
    int m_page = 0;
    int m_misses = 0;
    int m_listedInCategory = 0;
    QStringList m_offersWhenAsked;
    QSet<QString> m_seenIds;
    QSet<int> m_listedCategories; // begun since the list was last emptied
};
