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
// asked for, the ticks in a row on which it has not come (counted apart while it still loads, so
// that a slow page makes the collection slower, never shorter), and the offers and categories
// listed since the list was last emptied (so that a page read again, or an offer of two categories,
// lists nothing twice). It decides from the page the list browser shows; CollectionMachine asks for
// the pages, hands the offers on and writes the journal.
class CollectionDriver
{
public:
    // Where the collection stands: not running; waiting for the pace's next tick to ask for a page
    // (a category's first, or the one after a page read); or waiting for the page asked for.
    enum class Phase { Idle, Pacing, AwaitingPage };

    // A category to collect: its id and a list page's address up to and including "&page=".
    struct Category
    {
        int id = 0;
        QString pageAddressPrefix;
    };

    // How a category's reading ended: "ended" (its ended offer), "page-missing" (a page did not
    // come), "restarted" (another collection took its place), "stopped" (by the user) or
    // "closed" (with the window).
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
        // Ticks on which it had loaded and showed no new offers, this one included unless the
        // page still loads.
        int misses = 0;
        // Ticks in a row on which it was still loading (no document read since it was asked
        // for), this one included; 0 once it has loaded.
        int loadingTicks = 0;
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

    // A page still loading after `loadingTicksToEnd` ticks in a row ends its category, as
    // listPageMissesToEnd ticks that show a loaded page without its offers do.
    explicit CollectionDriver(int loadingTicksToEnd);

    // Starts collecting `categories` in their order, each from its first page, after the offers
    // listed since the list was last emptied; gives the end of the category a running collection
    // leaves unfinished ("restarted").
    std::optional<CategoryEnd> start(const QList<Category> &categories);
    // Adds `category` after those still to come, unless it has been listed since the list was last
    // emptied, is read now or is to come; returns whether it was added.
    bool append(const Category &category);
    // Whether the category numbered `id` has been read to its end (or is read now, or is to come)
    // since the list was last emptied. A category whose reading was stopped or missed a page is
    // not: it may be added again, and lists then only the offers not in the list yet.
    bool hasListed(int id) const;
    // The list was emptied: its offers and categories may be listed again.
    void listEmptied();
    // The collection stops; gives the end of the category read now, for `reason` ("stopped" by
    // the user, "closed" with the window).
    std::optional<CategoryEnd> stop(const QString &reason = QStringLiteral("stopped"));

    // The pace's tick. Asks for the next page when the page before has been read (or the
    // category's first page is due); otherwise reads the page the list browser shows (none while
    // it loads), if it is the one asked for, and asks for the next one; `readSinceRequest` says
    // whether it was read after the latest request. A tick on which the page asked for has loaded
    // (or failed) without its offers counts a miss; one on which it still loads (no document, or
    // none read since the request) counts towards the loading bound instead. The end of a category
    // that is not the last goes on with the next one in the same tick.
    Tick tick(const DocumentSnapshot *shown, bool readSinceRequest,
              const QSet<QString> &appliedIds);
    // The list browser has loaded a page: it is read at once if it is the one asked for, as the
    // tick reads it, but nothing is asked for (the next page, or the next category's first page,
    // waits for the pace's next tick) and a page that is not there yet counts no miss.
    Tick pageLoaded(const DocumentSnapshot *shown, bool readSinceRequest,
                    const QSet<QString> &appliedIds);

    Phase phase() const;
    bool running() const { return m_running; }
    int CategoryId() const { return m_current.id; }
    const QString &CategoryUrl() const { return m_current.pageAddressPrefix; }
    int CategoryPage() const { return m_page; }
    int misses() const { return m_misses; }
    int loadingTicks() const { return m_loadingTicks; }
    // The place of the category read now among the categories of this run (1 for the first),
    // and how many the run has.
    int categoryNumber() const { return m_categoriesInRun - int(m_queue.size()); }
    int categoryCount() const { return m_categoriesInRun; }

private:
    // Reads the page shown into `tick` if it is the one asked for; whether it was.
    bool readIfArrived(const DocumentSnapshot *shown, bool readSinceRequest,
                       const QSet<QString> &appliedIds, Tick &tick);
    // The next page has come once the offers shown are no longer m_offersWhenAsked.
    void askForNextPage(Tick &tick);
    // After the end of the category read now: the next one, whose first page is asked for at
    // once when `askNow`; the collection is over when there is none.
    void goOnAfterCategory(const DocumentSnapshot *shown, bool askNow, Tick &tick);
    void beginCategory(const DocumentSnapshot *shown, Tick &tick);
    // Ends the category read now for `reason`, as its end tells it.
    CategoryEnd endCurrent(const QString &reason);
    static QStringList offersShown(const DocumentSnapshot *shown);

    const int m_loadingTicksToEnd;
    bool m_running = false;
    Category m_current;
    QList<Category> m_queue; // the categories still to come, in their order
    int m_categoriesInRun = 0;
    int m_page = 0;
    bool m_pageRead = false; // the page asked for last has been read; the next is due
    int m_misses = 0;
    int m_loadingTicks = 0;
    int m_listedInCategory = 0;
    QStringList m_offersWhenAsked;
    QSet<QString> m_seenIds;
    QSet<int> m_listedCategories; // begun since the list was last emptied
};
