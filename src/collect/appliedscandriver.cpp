#include "appliedscandriver.h"

#include <limits>

using namespace Qt::StringLiterals;

QString AppliedScanDriver::nextPageAddress(QStringView trialHost)
{
    if (m_page < std::numeric_limits<qint16>::max())
        ++m_page;
    return appliedPageAddress(trialHost, m_page);
}

AppliedScanDriver::PageTaken AppliedScanDriver::take(QStringView page, QStringView trialHost)
{
    PageTaken taken {readAppliedPage(page, trialHost, m_appliedIds), std::nullopt};
    m_appliedIds = withAppliedIds(m_appliedIds, taken.read.newIds);
    m_appliedIdSet = ::appliedIdSet(m_appliedIds);
    m_misses = taken.read.recognised ? 0 : m_misses + 1;
    if (taken.read.lastPage)
        taken.end = u"last-page"_s;
    else if (m_misses >= appliedPageMissesToEnd)
        taken.end = u"pages-missing"_s;
    return taken;
}
