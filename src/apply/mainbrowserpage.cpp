/*
 * Reads the browser afresh on each call and remembers only the visit between calls. beginVisit()
 * has to run after a load, before anything is noted. What writeAnswer() and questionUnreadable()
 * then note in the visit goes into trialFacts(), and would otherwise carry over to the next page.
 */
#include "mainbrowserpage.h"

#include "browser.h"
#include "documentsnapshot.h"
#include "trialoutcomes.h"

MainBrowserPage::MainBrowserPage(Browser *browser, const Settings &settings,
                                 const TrialOutcomes &outcomes)
    : m_browser(browser)
    , m_settings(settings)
    , m_outcomes(outcomes)
{ }

void MainBrowserPage::beginVisit()
{
    // Cleared before the page is looked at: a page that is no trial leaves trialId empty, which
    // showsVisitedTrial() never matches.
    m_visit = {};
    const ShownPage page = shown();
    if (page.kind == ShownPage::Kind::Trial) {
        m_visit.trialId = page.trialId;
        m_visit.revisited = m_browser->revisited();
    }
}

bool MainBrowserPage::showsVisitedTrial() const
{
    return !m_visit.trialId.isEmpty()
        && trialIdOfAddress(m_browser->locationUrl(), m_settings.TrialHost) == m_visit.trialId;
}

void MainBrowserPage::writeAnswer(const QString &answer)
{
    m_browser->setInputValue(TrialPage::AnswerField, answer);
    // The field is written either way, but the answer is noted only while the address still names
    // the visit's trial.
    if (showsVisitedTrial())
        m_visit.answerWritten = answer;
}

void MainBrowserPage::questionUnreadable()
{
    if (showsVisitedTrial())
        m_visit.questionUnreadable = true;
}

ShownPage MainBrowserPage::shown() const
{
    const DocumentSnapshot *document = m_browser->document();
    const QString address = m_browser->locationUrl();
    const QString title = document ? document->title() : QString();
    ShownPageInput input {address, document != nullptr, {}, title, m_browser->loadFailure()};
    // Without a document the body stays empty, and the input's second field tells that from an
    // empty page.
    if (document)
        input.body = document->bodyInnerHtml();
    return classifyShownPage(input, m_settings);
}

QString MainBrowserPage::body() const
{
    const DocumentSnapshot *document = m_browser->document();
    return document ? document->bodyInnerHtml().toString() : QString();
}

std::optional<TrialPageFacts> MainBrowserPage::trialFacts() const
{
    return trialFacts(shown());
}

std::optional<TrialPageFacts> MainBrowserPage::trialFacts(const ShownPage &shownPage) const
{
    return shownTrialFacts(shownPage, m_visit, m_browser->document(),
                           !m_outcomes.maySendAgain(m_visit.trialId));
}
