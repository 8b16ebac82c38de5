#pragma once

#include "appliedstaterules.h"
#include "notifier.h"

#include <QList>

#include <optional>

// The notification of the applied trials that wait to be claimed: the summary says how many, the
// body names each by its name (its id where the page shows none) with its deadline, one a line,
// and no other trial. Its default action is for the browser panel. None when no win waits.
std::optional<Notifier::Notification> winsNotice(const QList<AppliedTrial> &trials);

// Tells the desktop of the wins waiting to be claimed (winsNotice), and says when the user chose
// that notification: 已申请 is then to be opened.
//
// It stands between the window's work and the desktop's notifier, and every notification goes
// through it unchanged, each chosen one's panel told on as the desktop told it. A chosen
// notification names only the panel it brings to the front, so the wins' notification counts as
// chosen only while it is the latest one shown for the browser panel: a later one there (a login
// to give) may be the one chosen, and opening 已申请 then would take the user away from it.
class WinsNotifier : public Notifier
{
    Q_OBJECT

public:
    explicit WinsNotifier(Notifier *desktop, QObject *parent = nullptr);

    void show(const Notification &notification) override;
    // The wins among `trials`, when any waits to be claimed.
    void showWins(const QList<AppliedTrial> &trials);

Q_SIGNALS:
    // The user chose the notification of the wins.
    void winsChosen();

private:
    void chosen(Notifier::Panel panel);

    Notifier *const m_desktop;
    bool m_winsLatest = false; // the wins' notification is the latest for the browser panel
};
