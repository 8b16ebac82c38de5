#include "collectiondriver.h"

#include "documentsnapshot.h"
#include "trialcategories.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<CollectionDriver::CategoryEnd>
CollectionDriver::start(const QList<Category> &categories)
{
    const std::optional<CategoryEnd> left
        = m_running ? std::optional(endOfCurrent(u"restarted"_s)) : std::nullopt;
    m_queue = categories;
    m_current = m_queue.isEmpty() ? Category() : m_queue.takeFirst();
    m_categoriesInRun = int(categories.size());
    m_page = 0;
    m_misses = 0;
    m_listedInCategory = 0;
    m_running = !categories.isEmpty();
    return left;
}

bool CollectionDriver::append(const Category &category)
{
    if (hasListed(category.id))
        return false;
    m_queue.append(category);
    ++m_categoriesInRun;
    return true;
}

bool CollectionDriver::hasListed(int id) const
{
    const auto same = [id](const Category &other) { return other.id == id; };
    return m_listedCategories.contains(id) || (m_running && same(m_current))
        || std::any_of(m_queue.cbegin(), m_queue.cend(), same);
}

void CollectionDriver::listEmptied()
{
    m_seenIds.clear();
    m_listedCategories.clear();
}

std::optional<CollectionDriver::CategoryEnd> CollectionDriver::stop()
{
    if (!m_running)
        return std::nullopt;
    m_running = false;
    m_queue.clear();
    return endOfCurrent(u"stopped"_s);
}

CollectionDriver::Tick CollectionDriver::tick(const DocumentSnapshot *shown, bool readSinceRequest,
                                              const QSet<QString> &appliedIds)
{
    Tick tick;
    if (!m_running)
        return tick;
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
        if (m_misses < listPageMissesToEnd) {
            tick.awaited = PageAwaited {m_current.id, m_page, m_misses};
            return tick;
        }
        tick.categoryEnd = endOfCurrent(u"page-missing"_s);
    } else {
        m_misses = 0;
        // These are the offers shown when the next page is asked for.
        m_offersWhenAsked = cut.offerIds;
        for (const TrialEntry &entry : cut.accepted)
            m_seenIds.insert(entry.id);
        m_listedInCategory += int(cut.accepted.size());
        tick.read = PageRead {cut, m_current.id, m_page};
        if (cut.ended)
            tick.categoryEnd = endOfCurrent(u"ended"_s);
    }
    if (!tick.categoryEnd) {
        ++m_page;
        tick.request = PageRequest {
            TrialCategories::pageAddress(m_current.pageAddressPrefix, m_page), false};
    } else if (m_queue.isEmpty()) {
        m_running = false;
        tick.finished = true;
    } else {
        m_current = m_queue.takeFirst();
        m_misses = 0;
        m_listedInCategory = 0;
        beginCategory(shown, tick);
    }
    return tick;
}

// Asks for the category's first page, as a new document. Whatever the list browser shows before
// it (nothing, another category's page) is not its page: those offers must change before its
// first page counts as come.
void CollectionDriver::beginCategory(const DocumentSnapshot *shown, Tick &tick)
{
    m_listedCategories.insert(m_current.id);
    m_offersWhenAsked = shown ? cutTrialList(shown->pageText(), {}, {}).offerIds : QStringList();
    m_page = 1;
    tick.request
        = PageRequest {TrialCategories::pageAddress(m_current.pageAddressPrefix, m_page), true};
}

CollectionDriver::CategoryEnd CollectionDriver::endOfCurrent(const QString &reason) const
{
    return {m_current.id, m_page, m_listedInCategory, reason};
}
