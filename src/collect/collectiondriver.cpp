#include "collectiondriver.h"

#include "documentsnapshot.h"
#include "leadingnumber.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void CollectionDriver::start(const QList<Category> &categories)
{
    m_queue = categories;
    m_current = m_queue.isEmpty() ? Category() : m_queue.takeFirst();
    m_categoriesInRun = int(categories.size());
    m_page = 0;
    m_misses = 0;
}

void CollectionDriver::append(const Category &category)
{
    const auto same = [&category](const Category &other) { return other.id == category.id; };
    if (same(m_current) || std::any_of(m_queue.cbegin(), m_queue.cend(), same))
        return;
    m_queue.append(category);
    ++m_categoriesInRun;
}

CollectionDriver::Tick CollectionDriver::tick(const DocumentSnapshot *shown, bool readSinceRequest,
                                              const QSet<QString> &appliedIds)
{
    Tick tick;
    if (m_page == 0) {
        beginCategory(shown, tick);
        return tick;
    }
    // The page asked for is read once it is there; until then a tick only waits for it, and a
    // page that does not come within a few ticks ends the category, as its ended offer does.
    const ListPageCut cut
        = shown ? cutTrialList(shown->pageText(), m_seenIds, appliedIds) : ListPageCut();
    if (!shown || !listPageArrived(cut, readSinceRequest, m_offersWhenAsked)) {
        ++m_misses;
        tick.awaited = true;
        if (m_misses < listPageMissesToEnd)
            return tick;
        tick.categoryEnd = CategoryEnd {m_current.id, m_page, u"page-missing"_s};
    } else {
        m_misses = 0;
        // These are the offers shown when the next page is asked for.
        m_offersWhenAsked = cut.offerIds;
        for (const TrialEntry &entry : cut.accepted)
            m_seenIds.insert(entry.id);
        tick.page = cut;
        tick.pageNumber = m_page;
        if (cut.ended)
            tick.categoryEnd = CategoryEnd {m_current.id, m_page, u"ended"_s};
    }
    if (!tick.categoryEnd) {
        ++m_page;
        tick.request = m_current.pageAddressPrefix + NumberText(m_page) + u"&tab=0"_s;
    } else if (m_queue.isEmpty()) {
        tick.finished = true;
    } else {
        m_current = m_queue.takeFirst();
        m_misses = 0;
        beginCategory(shown, tick);
    }
    return tick;
}

// Asks for the category's first page. Whatever the list browser shows before it (nothing, another
// category's page) is not its page: those offers must change before its first page counts as come.
void CollectionDriver::beginCategory(const DocumentSnapshot *shown, Tick &tick)
{
    m_offersWhenAsked = shown ? cutTrialList(shown->pageText(), {}, {}).offerIds : QStringList();
    m_page = 1;
    tick.request = m_current.pageAddressPrefix + NumberText(m_page) + u"&tab=0"_s;
}
