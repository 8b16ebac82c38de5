#include "appliedscandriver.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

std::optional<QString> AppliedScanDriver::nextPageAddress(const Settings &settings)
{
    if (m_rest > 0) {
        --m_rest;
        return std::nullopt;
    }
    if (m_tries == 0 && m_page < std::numeric_limits<qint16>::max())
        ++m_page;
    ++m_tries;
    return appliedPageAddress(settings, m_page);
}

AppliedScanDriver::PageTaken AppliedScanDriver::take(QStringView page, QStringView trialHost)
{
    PageTaken taken;
    taken.read = readAppliedPage(page, trialHost, m_appliedIds);
    taken.attempt = m_tries;
    const AppliedStatesRead states = readAppliedStates(page, trialHost, m_pageTemplate);
    m_pageTemplate = states.pageTemplate;
    for (const QString &id : std::as_const(taken.read.newIds)) {
        const auto entry
            = std::find_if(states.trials.cbegin(), states.trials.cend(),
                           [&id](const AppliedTrial &trial) { return trial.id == id; });
        taken.newTrials.append(entry != states.trials.cend()
                                   ? *entry
                                   : AppliedTrial {id, {}, AppliedState::Unknown, {}});
    }
    m_appliedTrials += taken.newTrials;
    m_appliedIds = withAppliedIds(m_appliedIds, taken.read.newIds);
    m_appliedIdSet = ::appliedIdSet(m_appliedIds);
    if (taken.read.recognised) {
        m_tries = 0;
        m_missingInRow = 0;
    } else if (m_tries < appliedPageTries) {
        taken.tryAgain = true;
        m_rest = m_tries; // one tick more after each try
    } else {
        taken.missing = true;
        m_missingPages.append(m_page);
        m_tries = 0;
        ++m_missingInRow;
    }
    if (taken.read.lastPage)
        taken.end = u"last-page"_s;
    else if (m_missingInRow >= appliedPagesMissingToEnd)
        taken.end = u"pages-missing"_s;
    return taken;
}
