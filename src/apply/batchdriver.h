#pragma once

#include "shownpage.h"
#include "submitrules.h"
#include "trialoutcome.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the batch does with the trial it opened, once the submitting pass is due or the service
// has shown something else in its place.
struct BatchDecision
{
    bool submit = false; // click the page's submitting links; the trial then went out
    std::optional<TrialOutcome> outcome; // otherwise, what became of the trial
    bool stop = false; // the service said no: the batch ends here, the trials after it unreached
};

// Decides from what the main browser shows, never from the time that has passed. `verdict` is the
// submitting rule's word on the page, for a trial page of `openedId`; `loadFailuresBefore` counts
// the trial pages before this one that failed to load, in a row. Only the opened trial's own page,
// opened anew, is ever submitted; the login page or a page of the service's own stops the batch,
// and so does a second failed load in a row.
BatchDecision decideOpenedTrial(const QString &openedId, const ShownPage &page,
                                std::optional<SubmitVerdict> verdict, int loadFailuresBefore);

// The state of one batch run: which trials it applies for, where it is, the trial it has opened and
// not yet settled, and why it stopped. It decides; the window clicks, waits and opens.
class BatchDriver
{
public:
    // A batch tick: the trial whose submitting pass is due (opened by the previous tick; empty when
    // there is none), and the trial to open next (empty on the final tick).
    struct Tick
    {
        QString settle;
        QString open;
    };

    // Starts again from the first of `ticked`, in their order. Trials that went out earlier in
    // this run are left out: each goes out once, and opening it again would only cost a request.
    void start(const QStringList &ticked, const QSet<QString> &sentBefore);

    // Advances to the next slot. Past the last one the tick is the final one: it opens nothing.
    Tick nextTick();
    // The batch has opened `id` in the main browser; its submitting pass comes with the next tick.
    void opened(const QString &id);
    // The user opened another page in the main browser while the batch's trial was shown: that
    // trial is left unsent, and the batch goes on with the next one. Returns it, if there was one.
    std::optional<std::pair<QString, TrialOutcome>> leftOpenedTrial();

    // Settles the opened trial with the decision for the page shown, counting failed loads in a
    // row. A decision that stops the batch is carried out by stop(). Call only with a trial opened.
    BatchDecision settle(const ShownPage &page, std::optional<SubmitVerdict> verdict);
    // Stops the batch for `cause`: every ticked trial not settled yet (the opened one included)
    // is not reached. Returns each of them with its outcome, in the batch's order.
    QList<std::pair<QString, TrialOutcome>> stop(TrialOutcome::Cause cause,
                                                 const QString &detail = {});

    const QStringList &BatchIds() const { return m_ids; }
    int BatchCount() const { return int(m_ids.size()); }
    int BatchIndex() const { return m_index; }
    // The trial opened and not yet settled; empty when there is none.
    const QString &openedTrial() const { return m_opened; }
    // Whether the trial shown as opened by the batch is `id`'s page, opened by the batch.
    bool openedByBatch(const QString &id) const { return !id.isEmpty() && id == m_opened; }
    // Whether the service has stopped the batch since it was started.
    bool stopped() const { return m_stopped; }
    // Counts the starts, so that a tick under way can tell that the batch was started again.
    quint64 run() const { return m_run; }

private:
    QStringList m_ids;
    int m_index = 0;
    QString m_opened;
    QSet<QString> m_settled;
    int m_loadFailuresInRow = 0;
    bool m_stopped = false;
    quint64 m_run = 0;
};
