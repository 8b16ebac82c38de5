#pragma once

#include "batchdriver.h"
#include "journal.h"
#include "settings.h"
#include "trialoutcome.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <optional>

class Browser;
class MainBrowserPage;
class QTimer;
class TrialOutcomes;

// Runs a batch: the BatchDriver decides, the runner acts on what it decides. It opens the trials
// in the main browser, clicks their two passes, reads the service's reply and keeps the time with
// single-shot timers of its own; it never waits inside a step. Each input is handled at once in
// whatever phase it comes: the page shown has completed, an answer was written into it, the pace
// or a phase's time has run out, the user's stop, the window's close, the user's own navigation, a
// new login, the daily limit on a page, the list emptied.
//
// Every outcome goes to the TrialOutcomes it is given; the journal gets a line for the batch's
// start, end, stop and going on; the rest of what the window shows comes by the signals.
class BatchRunner : public QObject
{
    Q_OBJECT

public:
    struct Periods
    {
        // The default pace, from a trial settled (or the press) to the next trial opened, until
        // setPace() sets a range; also how long an opened trial's page and answer are awaited
        // before its passes are made as it stands.
        int paceMs = 4000;
        // After the first pass, before the submit: longer than the browser's settling of a changed
        // page, so that the page read at the submit shows what the first pass did to it.
        int pauseMs = 1500;
        // From the submit's click, how long the page is watched for the service's reply before an
        // unchanged page counts as the submit taken.
        int replyMs = 3000;
    };

    BatchRunner(Browser *mainBrowser, MainBrowserPage &page, TrialOutcomes &outcomes,
                const Settings &settings, const Periods &periods, Journal journal = {},
                QObject *parent = nullptr);
    ~BatchRunner() override;

    const BatchDriver &driver() const { return m_driver; }
    // Whether `trialId`'s page is one the batch opened, with no navigation of the user's since:
    // such a page is never the user's own to apply for, even after the batch has ended.
    bool openedByBatch(const QString &trialId) const;

    // The range of the gaps between trials, as the user set it: a running batch draws its next gap
    // from it. The service's busy replies slow it down (BatchDriver::pace()).
    void setPace(const PaceRange &range);

    // 批量申请: a new batch of the `ticked` trials replaces whatever batch there was.
    void start(const QStringList &ticked);
    // Esc or the list's menu: a running batch stops, a waiting one stops waiting.
    void stopByUser();
    void windowClosing();
    // The user navigates the main browser: a running batch stops for it. A waiting batch waits on:
    // the user logs in or deals with the service's page by navigating.
    void userNavigated();
    // The window's own buttons, address box or list are about to take the main browser elsewhere
    // for the user (userNavigated follows).
    void windowNavigates();
    // A page of the main browser says that today's applications are used up: the batch stops,
    // also one that waits to go on.
    void dailyLimitShown();
    // The service shows the page of a new login.
    void loggedIn();
    // The list was emptied: a batch waiting to go on gives way, its trials with the list.
    void listEmptied();
    // The main browser's page has completed, after the window's page rules have acted on it.
    void pageComplete();
    // An answer was written into the trial page shown.
    void answerWritten();

    // The pace has run out (Timer3): the next trial opens, or the batch ends.
    void paceElapsed();
    // A phase's time has run out: the opened trial's time to come, the pause after the first pass,
    // or the next look at the page for the reply.
    void phaseTimeElapsed();

Q_SIGNALS:
    // A batch begins, from a press or going on by itself.
    void started();
    // A gap of `ms` begins before the next trial, or the end; drawn from BatchDriver::pace().
    void gapStarted(int ms);
    // The batch opened its `position`-th of `count` trials; `msLeft` is the time the rest will
    // take, when known.
    void trialOpened(int position, int count, std::optional<qint64> msLeft);
    // The trial being applied for now; empty when there is none.
    void currentTrialChanged(const QString &trialId);
    // Every trial was dealt with.
    void finished();
    // The batch stopped for `cause`; `goesOnByItself` when it waits to go on by itself.
    void stopped(TrialOutcome::Cause cause, const QString &detail, bool goesOnByItself);
    // A waiting batch gave way to an emptied list: there is no batch any more.
    void dropped();

private:
    void begin();
    // Whether trials of the batch are still to be opened.
    bool trialsLeft() const;
    // After a trial: the gap before the next one; after the last, the end, once the last trial's
    // reply can no longer come.
    void startGap();
    // Draws the next gap and runs the pace (Timer3) for it.
    void startPace();
    void openNext();
    void lookAtPage();
    // `page` is what the main browser shows now, as MainBrowserPage::shown() read it.
    bool showsItsTrial(const ShownPage &page) const;
    bool readyForFirstPass(const ShownPage &page) const;
    void firstPass();
    void settleOpened();
    void submit(const TrialPageFacts &facts);
    void readReply();
    // A later look at the page of the trial last submitted, whose reply may still come (only
    // while the driver awaits it: the single application may watch the page otherwise).
    void readLateReply(const ShownPage &page, const PageReply &reply);
    // The one place where the batch's watch of the page's reply ends: once the batch no longer
    // reads the page (BatchDriver::readsThePage). A watch the batch did not begin is not its own.
    void releaseWatchOnceRead();
    void afterStep(const BatchDriver::Step &step);
    void stopFor(TrialOutcome::Cause cause);
    void announceStop(const QList<BatchDriver::TrialOutcomeOf> &outcomes);
    void resume();
    void end();
    void record(const QList<BatchDriver::TrialOutcomeOf> &outcomes);

    Browser *const m_browser;
    MainBrowserPage &m_page;
    TrialOutcomes &m_outcomes;
    const Settings m_settings;
    const Periods m_periods;
    const Journal m_journal;
    BatchDriver m_driver;
    QTimer *m_pace = nullptr; // Timer3
    QRandomGenerator m_random; // the gaps' draws, seeded anew for each run
    QTimer *m_phaseTime = nullptr;
    bool m_watching = false; // the watch of the page's reply runs, begun by the batch
    QDeadlineTimer m_replyDeadline;
    QString m_lastOpened;
};
