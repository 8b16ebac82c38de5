#include "wiredwindow.h"

#include "webenginebrowser.h"

// The batch's pause lets the browser read a page that keeps changing once more before the submit.
static_assert(Timing {}.batchPauseMs > WebEngineBrowser::longestSettleTime.count());

WiredWindow::WiredWindow(const Settings &settings, const Timing &timing,
                         std::chrono::milliseconds fetchTimeLimit, const Journal &journal)
    : m_cookies(m_profile.cookieStore())
    , m_fetcher(&m_cookies)
    , m_notifier(journal)
{
    m_fetcher.setTimeLimit(fetchTimeLimit);
    m_fetcher.setJournal(journal);
    m_form = std::make_unique<Form1>(
        settings, [this](QObject *owner) { return new WebEngineBrowser(&m_profile, owner); },
        [this](const QString &url, const QString &charset, QObject *receiver, PageAnswer answer) {
            m_fetcher.FetchPage(url, charset, receiver, std::move(answer));
        },
        timing, journal, &m_notifier);
}

WiredWindow::~WiredWindow()
{
    // The pages must go before the profile they were made on.
    m_form.reset();
}
