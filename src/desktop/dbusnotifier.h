#pragma once

#include "journal.h"
#include "notifier.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class QDBusPendingCallWatcher;

// Notifications through the desktop's notification service (org.freedesktop.Notifications) on
// the session bus. Nothing is awaited: the service's capabilities are asked for before the first
// notification (again after the service could not be reached), and what is shown meanwhile waits
// for their answer, in order. Actions are offered, and the body written as markup (escaped), only
// where the service says it takes them.
//
// Where no service answers (no session bus, or nobody owns the name), the notifications are
// dropped and the journal says so once, until the service answers again.
class DBusNotifier : public Notifier
{
    Q_OBJECT

public:
    explicit DBusNotifier(Journal journal = {}, QObject *parent = nullptr);

    void show(const Notification &notification) override;

private Q_SLOTS:
    // The service's signals.
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    void askForCapabilities();
    void capabilitiesAnswered(QDBusPendingCallWatcher *call);
    void send(const Notification &notification);
    void sent(QDBusPendingCallWatcher *call, const Notification &notification);
    // The service could not be reached: `why` goes to the journal, unless it said so already.
    void unavailable(const QString &why);

    const Journal m_journal;
    bool m_connected = false; // the signals of the service are connected
    bool m_asking = false;
    std::optional<QStringList> m_capabilities;
    QList<Notification> m_waiting; // shown before the capabilities were known
    QHash<uint, Panel> m_shown; // the notifications on the desktop, by the service's id
    bool m_toldUnavailable = false;
};
