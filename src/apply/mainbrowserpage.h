#pragma once

#include "settings.h"
#include "shownpage.h"
#include "submitrules.h"

#include <QString>

#include <optional>

class Browser;
class TrialOutcomes;

// The page the main browser shows, as the application reads it: what kind of page it is, its
// markup, and the visit of a trial page (what the program wrote into it since it came). The batch,
// the single application and the window's page handler all read the page through it, so that
// they agree on what is shown.
class MainBrowserPage
{
public:
    MainBrowserPage(Browser *browser, const Settings &settings, const TrialOutcomes &outcomes);

    // A load of the main browser ended: the page it brought is a new visit, with nothing written
    // into it yet.
    void beginVisit();
    const TrialVisit &visit() const { return m_visit; }
    // Whether the browser's address is the visit's trial page.
    bool showsVisitedTrial() const;

    // Writes `answer` into the page's answer field; it counts as the visit's answer while the
    // visit's trial page is shown.
    void writeAnswer(const QString &answer);
    // The visit's trial page asks a question whose keyword cannot be read.
    void questionUnreadable();

    // What the main browser shows, as a fact of its page.
    ShownPage shown() const;
    // The inner markup of the main browser's body; empty while a load is under way.
    QString body() const;
    // The facts about the trial page shown, when it is the visit's trial page; nothing while
    // another page (or none) is shown.
    std::optional<TrialPageFacts> trialFacts() const;
    // The same, for the page just read by shown().
    std::optional<TrialPageFacts> trialFacts(const ShownPage &shownPage) const;

private:
    Browser *const m_browser;
    const Settings &m_settings;
    const TrialOutcomes &m_outcomes;
    TrialVisit m_visit;
};
