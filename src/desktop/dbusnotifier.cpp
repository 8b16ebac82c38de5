/*
 * Sends each notification as an asynchronous D-Bus call. show() sends at once when the service's
 * capabilities are known; otherwise it queues the notification and asks for them, and the answer
 * flushes the queue through send(). The id in the service's reply is stored with the panel, which
 * is how a later click signal finds the panel to report. A failed call forgets the capabilities,
 * so the next show() takes the asking path again.
 */
#include "dbusnotifier.h"

#include "mossbellversion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString Interface = u"org.freedesktop.Notifications"_s;

const QString ApplicationName = QStringLiteral(MOSSBELL_PRODUCT_NAME);
// The icon and the desktop entry that the package installs (packaging/).
const QString ApplicationIcon = u"mossbell"_s;
const QString DesktopEntry = u"mossbell"_s;
// The action that servers invoke when the notification itself is clicked; its label is shown
// where a server draws the actions as buttons.
const QString DefaultAction = u"default"_s;
const QString DefaultActionLabel = u"查看"_s;
// The server's own time before the notification goes.
constexpr int ServerTimeout = -1;

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

DBusNotifier::DBusNotifier(Journal journal, QObject *parent)
    : Notifier(parent)
    , m_journal(std::move(journal))
{ }

void DBusNotifier::show(const Notification &notification)
{
    if (m_capabilities) {
        send(notification);
        return;
    }
    // Queued before asking, because without a session bus askForCapabilities() clears the queue
    // before it returns, and this notification has to go with it.
    m_waiting.append(notification);
    askForCapabilities();
}

void DBusNotifier::askForCapabilities()
{
    // One question serves every notification queued meanwhile: three show() calls before the
    // answer make one request and then three sends.
    if (m_asking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_waiting.clear();
        unavailable(u"no-session-bus"_s);
        return;
    }
    if (!m_connected) {
        // The SLOT texts are matched at run time, so a changed slot signature has to be changed
        // here too or the signal no longer arrives.
        bus.connect(Service, Path, Interface, u"ActionInvoked"_s, this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(Service, Path, Interface, u"NotificationClosed"_s, this,
                    SLOT(notificationClosed(uint, uint)));
        m_connected = true;
    }
    m_asking = true;
    auto *answer = new QDBusPendingCallWatcher(bus.asyncCall(call(u"GetCapabilities"_s)), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, &DBusNotifier::capabilitiesAnswered);
}

void DBusNotifier::capabilitiesAnswered(QDBusPendingCallWatcher *answer)
{
    // Deleted later, not here, since this runs inside the watcher's own finished signal.
    answer->deleteLater();
    m_asking = false;
    const QDBusPendingReply<QStringList> reply = *answer;
    if (reply.isError()) {
        m_waiting.clear();
        unavailable(reply.error().name());
        return;
    }
    m_toldUnavailable = false;
    // Set before the loop, as send() dereferences the capabilities without checking them.
    m_capabilities = reply.value();
    for (const Notification &notification : std::exchange(m_waiting, {}))
        send(notification);
}

void DBusNotifier::send(const Notification &notification)
{
    const bool markup = m_capabilities->contains(u"body-markup"_s);
    const QStringList actions = m_capabilities->contains(u"actions"_s)
        ? QStringList {DefaultAction, DefaultActionLabel}
        : QStringList();
    QDBusMessage notify = call(u"Notify"_s);
    // The argument types form the message's signature, so the 0U must stay unsigned; as the id to
    // replace, zero means a new notification. The body is escaped only where markup is parsed,
    // since elsewhere the escapes would show as text.
    notify << ApplicationName << 0U << ApplicationIcon << notification.summary
           << (markup ? notification.body.toHtmlEscaped() : notification.body) << actions
           << QVariantMap {{u"desktop-entry"_s, DesktopEntry}} << ServerTimeout;
    auto *answer
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    // The notification is captured by copy, because the caller's object may be gone when the reply
    // comes.
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, notification](QDBusPendingCallWatcher *call) { sent(call, notification); });
}

void DBusNotifier::sent(QDBusPendingCallWatcher *answer, const Notification &notification)
{
    answer->deleteLater();
    const QDBusPendingReply<uint> reply = *answer;
    if (reply.isError()) {
        // The service may have gone, or another one taken its place: the next notification asks
        // for the capabilities again.
        m_capabilities.reset();
        unavailable(reply.error().name());
        return;
    }
    m_shown.insert(reply.value(), notification.panel);
    m_journal.write(
        u"notification"_s,
        {{u"id"_s, QString::number(reply.value())}, {u"summary"_s, notification.summary}});
}

void DBusNotifier::actionInvoked(uint id, const QString &actionKey)
{
    // The signal can concern another program's notification, so an id not stored here is ignored.
    const auto shown = m_shown.constFind(id);
    if (shown != m_shown.cend() && actionKey == DefaultAction)
        Q_EMIT actionChosen(*shown);
}

void DBusNotifier::notificationClosed(uint id, uint)
{
    m_shown.remove(id);
}

void DBusNotifier::unavailable(const QString &why)
{
    if (m_toldUnavailable)
        return;
    // Stays set until capabilitiesAnswered() gets a good reply, so repeated failures write one
    // journal line.
    m_toldUnavailable = true;
    m_journal.write(u"notifications-unavailable"_s, {{u"reason"_s, why}});
}
