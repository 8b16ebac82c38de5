#pragma once

#include "appliedscandriver.h"
#include "collectionjournal.h"
#include "pagefetch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

// The scan of the user's applied-trials pages, running itself once per run from the login on: at
// the pace of its timer Timer1 it fetches the next page (see AppliedScanDriver for which), at most
// one fetch out at a time, and reads each page when its fetch answers. The journal gets a line for
// each page and one for the end; the end hands on the ids found.
//
// Every event is one input, handled at once in whatever phase the scan stands: the login seen, the
// pace's tick, the fetch's answer and the window's close. No input waits.
class AppliedScanMachine : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        Waiting, // for the login
        Resting, // until the pace's next tick
        Fetching, // a page's fetch is out; the ticks meanwhile start nothing
        Ended, // for the rest of the run
    };

    // `tickMs` is the pace: the time between two ticks, at most one fetch started per tick.
    AppliedScanMachine(PageFetch fetchPage, const Settings &settings, int tickMs,
                       const Journal &journal, QObject *parent = nullptr);

    // The service showed the page after a login: the scan begins, once per run.
    void loginSeen();
    // The window closes: a scan under way ends (its end's reason is "closed"), and a fetch still
    // out is abandoned.
    void windowClosed();

    // The pace's tick.
    void Timer1_Timer();

    Phase phase() const { return m_phase; }
    const AppliedScanDriver &driver() const { return m_driver; }

Q_SIGNALS:
    // The scan is over: `appliedIds` is the applied-trials text (AppliedIds), `count` the ids it
    // counts, `missingPages` the pages left out because they did not come.
    void ended(const QString &appliedIds, qsizetype count, const QList<int> &missingPages);

private:
    // FetchPage's answer for the page asked for last: the empty text when it brought nothing.
    void pageFetched(const QString &page);
    void end(const QString &reason);

    const PageFetch m_fetchPage;
    const Settings m_settings;
    const CollectionJournal m_journal;
    AppliedScanDriver m_driver;
    QTimer *const m_pace; // Timer1
    Phase m_phase = Phase::Waiting;
    // The receiver of the fetch out; deleting it abandons the fetch.
    QPointer<QObject> m_fetchOut;
};
