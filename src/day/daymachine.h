#pragma once

#include "dayrule.h"
#include "journal.h"
#include "tickrules.h"
#include "trialoutcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The day's work (今日一键申请), from the login to the day's limit, running itself above the
// collection and the batch: it waits for the login and for the end of the applied-trials scan,
// has the day's categories collected into the emptied list, ticks exactly the rows that the
// day's rule picks (dayPicks), and has the batch apply for them, the best chance first. It starts
// each step by a request that the window carries out, and takes each step's end as an input; it
// has no timer and touches no browser or widget.
//
// Every event is one input, handled at once in whatever phase the day stands: the user's start
// and stop, the login seen, the scan's end, the collection's end, the batch's end, stop, waiting
// stop or drop, the user's own collection or batch, the window's close. Whatever the batch does
// by itself (going on after a new login or a solved page, stopping at the day's limit) holds
// within the day: a batch that waits to go on keeps the day applying.
class DayMachine : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        Idle, // no day in this run yet
        AwaitingLogin, // started before the service showed the page after a login
        AwaitingScan, // the applied-trials scan runs: the collection leaves out what it finds
        Collecting, // the day's categories are collected into the list
        Applying, // the batch applies for the rows picked, or waits to go on
        Finished, // the batch dealt with every row picked, or stopped at the day's limit; or
                  // the rule picked no row
        Stopped, // by the user, by the window's close, or by the batch's stop
    };
    Q_ENUM(Phase)

    // The rows of the list, in display order: their trial ids and what the rule reads of them.
    struct Listed
    {
        QStringList ids;
        QList<TickCandidate> rows;
    };
    using ListedRows = std::function<Listed()>;

    // `listedRows` is asked once the day's collection has ended.
    DayMachine(const DayRule &rule, ListedRows listedRows, Journal journal = {},
               QObject *parent = nullptr);

    // 今日一键申请, or --day: a new day, unless one runs.
    void start();
    // 停止今日申请, Esc, or the list menu's stop of the day's collection: the day stops where it
    // stands. The window stops the collection and the batch.
    void stopByUser();
    // The user collects a category or every category: before the day applies, the collection
    // takes the day's place, which ends; while it applies, the day's batch goes on.
    void userCollects();
    // The user presses 批量申请: the batch that follows is the user's, in place of a day that
    // runs.
    void userStartsBatch();
    void windowClosing();

    // The service showed the page after a login (once per run), and the applied-trials scan
    // ended (once per run).
    void loginSeen();
    void scanEnded();
    // The collection came to its last category's end (not stopped).
    void collectionEnded();
    // The batch dealt with every trial; it stopped for `cause` (waiting to go on by itself when
    // `goesOnByItself`); a waiting batch gave way to an emptied list.
    void batchFinished();
    void batchStopped(TrialOutcome::Cause cause, const QString &detail, bool goesOnByItself);
    void batchDropped();

    Phase phase() const { return m_phase; }
    // From the start to the end: waiting, collecting or applying.
    bool running() const;
    // Whether the batch begun last was the day's: its end is the day's end.
    bool ranTheLastBatch() const { return m_ranTheLastBatch; }
    // Why the day stopped, when its batch stopped it (none for the user's stop and the close).
    std::optional<TrialOutcome::Cause> stopCause() const { return m_stopCause; }
    const DayRule &rule() const { return m_rule; }

Q_SIGNALS:
    // The phase changed; a step's request has been carried out by then, so that what the window
    // shows of the new phase (the category collected, the trials applied for) is there.
    void phaseChanged(DayMachine::Phase phase);
    // Empty the list and collect these categories into it, in their order.
    void collectRequested(const QList<int> &categoryIds);
    // Tick exactly the rows of these trials, and untick the others.
    void tickRequested(const QStringList &trialIds);
    // Apply for these trials, in this order, as 批量申请 does.
    void batchRequested(const QStringList &trialIds);
    // The rule picked none of the `listed` rows: the day is over with nothing applied for.
    void nothingPicked(qsizetype listed);

private:
    void collect();
    void pick();
    void enter(Phase phase);
    // The day is over, for `result` ("finished", "stopped", "closed") with `cause` when its batch
    // stopped it.
    void end(Phase phase, const QString &result,
             std::optional<TrialOutcome::Cause> cause = std::nullopt);

    const DayRule m_rule;
    const ListedRows m_listedRows;
    const Journal m_journal;
    Phase m_phase = Phase::Idle;
    bool m_loginSeen = false;
    bool m_scanEnded = false;
    bool m_ranTheLastBatch = false;
    std::optional<TrialOutcome::Cause> m_stopCause;
};
