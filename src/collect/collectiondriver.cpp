#include "collectiondriver.h"

#include "documentsnapshot.h"
#include "trialcategories.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How a category's reading ends when it reached its ended offer: the only complete end.
const QString CompleteEnd = u"ended"_s;

} // namespace

CollectionDriver::CollectionDriver(int loadingTicksToEnd)
    : m_loadingTicksToEnd(loadingTicksToEnd)
{ }

std::optional<CollectionDriver::CategoryEnd>
CollectionDriver::start(const QList<Category> &categories)
{
    const std::optional<CategoryEnd> left
        = m_running ? std::optional(endCurrent(u"restarted"_s)) : std::nullopt;
    m_queue = categories;
    m_current = m_queue.isEmpty() ? Category() : m_queue.takeFirst();
    m_categoriesInRun = int(categories.size());
    m_page = 0;
    m_pageRead = false;
    m_misses = 0;
    m_loadingTicks = 0;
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

std::optional<CollectionDriver::CategoryEnd> CollectionDriver::stop(const QString &reason)
{
    if (!m_running)
        return std::nullopt;
    m_running = false;
    m_queue.clear();
    return endCurrent(reason);
}

CollectionDriver::Phase CollectionDriver::phase() const
{
    if (!m_running)
        return Phase::Idle;
    return m_page == 0 || m_pageRead ? Phase::Pacing : Phase::AwaitingPage;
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
    if (m_pageRead) {
        // Read when it loaded: the page shown now may have changed since.
        m_offersWhenAsked = offersShown(shown);
        askForNextPage(tick);
        return tick;
    }
    // The page asked for is read once it is there; until then a tick only waits for it. A page
    // that has loaded without its offers for a few ticks, or that is still loading at the loading
    // bound, ends the category, as its ended offer does.
    if (!readIfArrived(shown, readSinceRequest, appliedIds, tick)) {
        const bool loading = !shown || !readSinceRequest;
        if (loading) {
            ++m_loadingTicks;
        } else {
            m_loadingTicks = 0;
            ++m_misses;
        }
        if (m_misses < listPageMissesToEnd && m_loadingTicks < m_loadingTicksToEnd) {
            tick.awaited = PageAwaited {m_current.id, m_page, m_misses, m_loadingTicks};
            return tick;
        }
        tick.categoryEnd = endCurrent(u"page-missing"_s);
    }
    if (!tick.categoryEnd)
        askForNextPage(tick);
    else
        goOnAfterCategory(shown, true, tick);
    return tick;
}

CollectionDriver::Tick CollectionDriver::pageLoaded(const DocumentSnapshot *shown,
                                                    bool readSinceRequest,
                                                    const QSet<QString> &appliedIds)
{
    Tick tick;
    if (phase() != Phase::AwaitingPage || !readIfArrived(shown, readSinceRequest, appliedIds, tick))
        return tick;
    if (tick.categoryEnd)
        goOnAfterCategory(shown, false, tick);
    else
        m_pageRead = true;
    return tick;
}

bool CollectionDriver::readIfArrived(const DocumentSnapshot *shown, bool readSinceRequest,
                                     const QSet<QString> &appliedIds, Tick &tick)
{
    const ListPageCut cut
        = shown ? cutTrialList(shown->pageText(), m_seenIds, appliedIds) : ListPageCut();
    if (!shown || !listPageArrived(cut, readSinceRequest, m_offersWhenAsked))
        return false;
    m_misses = 0;
    m_loadingTicks = 0;
    // These are the offers shown when the next page is asked for.
    m_offersWhenAsked = cut.offerIds;
    for (const TrialEntry &entry : cut.accepted)
        m_seenIds.insert(entry.id);
    m_listedInCategory += int(cut.accepted.size());
    tick.read = PageRead {cut, m_current.id, m_page};
    if (cut.ended)
        tick.categoryEnd = endCurrent(CompleteEnd);
    return true;
}

void CollectionDriver::askForNextPage(Tick &tick)
{
    ++m_page;
    m_pageRead = false;
    tick.request
        = PageRequest {TrialCategories::pageAddress(m_current.pageAddressPrefix, m_page), false};
}

void CollectionDriver::goOnAfterCategory(const DocumentSnapshot *shown, bool askNow, Tick &tick)
{
    if (m_queue.isEmpty()) {
        m_running = false;
        tick.finished = true;
        return;
    }
    m_current = m_queue.takeFirst();
    m_misses = 0;
    m_loadingTicks = 0;
    m_listedInCategory = 0;
    m_pageRead = false;
    if (askNow)
        beginCategory(shown, tick);
    else
        m_page = 0;
}

// Asks for the category's first page, as a new document. Whatever the list browser shows before
// it (nothing, another category's page) is not its page: those offers must change before its
// first page counts as come.
void CollectionDriver::beginCategory(const DocumentSnapshot *shown, Tick &tick)
{
    m_listedCategories.insert(m_current.id);
    m_offersWhenAsked = offersShown(shown);
    m_page = 1;
    m_pageRead = false;
    tick.request
        = PageRequest {TrialCategories::pageAddress(m_current.pageAddressPrefix, m_page), true};
}

QStringList CollectionDriver::offersShown(const DocumentSnapshot *shown)
{
    return shown ? cutTrialList(shown->pageText(), {}, {}).offerIds : QStringList();
}

CollectionDriver::CategoryEnd CollectionDriver::endCurrent(const QString &reason)
{
    // Only a category read to its ended offer is complete; one stopped, restarted, closed or left
    // with a page missing may be added again, and then lists only the offers it has not listed.
    if (reason != CompleteEnd)
        m_listedCategories.remove(m_current.id);
    return {m_current.id, m_page, m_listedInCategory, reason};
}
