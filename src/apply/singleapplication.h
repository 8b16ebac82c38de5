#pragma once

#include "submitrules.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

class BatchRunner;
class Browser;
class MainBrowserPage;
class QTimer;
class TrialOutcomes;
struct ShownPage;

// The application for one trial that the user opens outside a batch, run by itself: the trial
// asked for from the list until its page has come, the trial page opened anew that waits for its
// answer (with a time limit of its own) and is watched for a while before its submit, then the
// submit and the service's reply to it, after which the browser steps back off the page it applied
// on.
//
// Its waits end with the user's own navigation (the browsing buttons, a row opened from the list,
// a link in the page), so that nothing ever steps back off a page the user opened, and when a
// batch takes the main browser. A submit whose reply was not read then counts as sent, and says
// so. The program's own navigations are not the user's and end nothing.
class SingleApplication : public QObject
{
    Q_OBJECT

public:
    struct Periods
    {
        // How long an opened trial page waits for its answer before it is left to the user.
        int answerMs = 10000;
        // From the submit's click, how long the page is watched for the service's reply.
        int replyMs = 3000;
        // How long the trial page is watched, at the least, before its submit: its own clocks and
        // counters show themselves meanwhile and are told apart from the reply. Shorter than
        // answerMs, which runs from the same moment.
        int watchMs = 1500;
    };

    SingleApplication(Browser *mainBrowser, MainBrowserPage &page, TrialOutcomes &outcomes,
                      const BatchRunner &batch, const Periods &periods, QObject *parent = nullptr);
    ~SingleApplication() override;

    // The trial whose application waits for its answer, or for its page to have been watched long
    // enough; empty when none does.
    const QString &awaitedTrial() const { return m_awaited; }
    // The trial whose submit's reply is awaited; empty when none is.
    const QString &repliedTrial() const { return m_replied; }

    // The user opened `trialId` from the list (the navigation to it was the user's).
    void requested(const QString &trialId);
    // A load of the main browser ended, after the page's visit began.
    void pageArrived();
    // The main browser's page has completed, or an answer was written into it.
    void pageComplete();
    // The user navigates the main browser, or a batch takes it, or the window closes: every wait
    // ends where it stands.
    void end();

    // The awaited trial's answer did not come in time: the page is left for the user to answer.
    void answerTimeElapsed();
    // The awaited trial's page has been watched long enough for its submit.
    void watchTimeElapsed();
    // The next look at the page for the reply to the submit.
    void replyCheckDue();

private:
    // The page that came is the answer to what was asked of the browser.
    void pageShown(const ShownPage &page);
    // The awaited trial's page has its answer, or needs none.
    bool answerCame() const;
    void submit(const QString &trialId, const TrialPageFacts &facts);
    void readReply();

    Browser *const m_browser;
    MainBrowserPage &m_page;
    TrialOutcomes &m_outcomes;
    const BatchRunner &m_batch;
    const Periods m_periods;
    QTimer *m_answerWait = nullptr;
    QTimer *m_watchTime = nullptr; // running while the awaited trial's page is watched
    QTimer *m_replyCheck = nullptr;
    QDeadlineTimer m_replyDeadline;
    QString m_requested;
    QString m_awaited;
    QString m_replied;
    QString m_answer;
    qsizetype m_backSteps = 0;
};
