#include "collectiondriver.h"

#include "documentsnapshot.h"
#include "leadingnumber.h"

using namespace Qt::StringLiterals;

void CollectionDriver::start(int categoryId, const QString &pageAddressPrefix)
{
    m_categoryId = categoryId;
    m_categoryUrl = pageAddressPrefix;
    m_page = 0;
    m_misses = 0;
}

CollectionDriver::Tick CollectionDriver::tick(const DocumentSnapshot *shown, bool readSinceRequest,
                                              const QSet<QString> &appliedIds)
{
    Tick tick;
    if (m_page > 0) {
        // The page asked for is read once it is there; until then a tick only waits for it, and
        // a page that does not come within a few ticks ends the collection.
        const ListPageCut cut
            = shown ? cutTrialList(shown->pageText(), m_seenIds, appliedIds) : ListPageCut();
        if (!shown || !listPageArrived(cut, readSinceRequest, m_offersWhenAsked)) {
            ++m_misses;
            tick.awaited = true;
            if (m_misses >= listPageMissesToEnd)
                tick.end = u"page-missing"_s;
            return tick;
        }
        m_misses = 0;
        // These are the offers shown when the next page is asked for.
        m_offersWhenAsked = cut.offerIds;
        for (const TrialEntry &entry : cut.accepted)
            m_seenIds.insert(entry.id);
        tick.page = cut;
        tick.pageNumber = m_page;
        if (cut.ended) {
            tick.end = u"ended"_s;
            return tick;
        }
    } else {
        // Whatever the list browser shows before the first page of the category is not its page.
        m_offersWhenAsked
            = shown ? cutTrialList(shown->pageText(), {}, {}).offerIds : QStringList();
    }
    ++m_page;
    tick.request = m_categoryUrl + NumberText(m_page) + u"&tab=0"_s;
    return tick;
}
