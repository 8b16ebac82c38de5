#include "mocknotificationserver.h"

#include "eventloopwait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString MockInterface = u"org.freedesktop.DBus.Mock"_s;

} // namespace

MockNotificationServer::MockNotificationServer(const QString &capabilities)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(u"/usr/bin/python3"_s,
                    {u"-m"_s, u"dbusmock"_s, u"--template"_s, u"notification_daemon"_s,
                     u"--parameters"_s, u"{\"capabilities\": \"%1\"}"_s.arg(capabilities),
                     u"--logfile"_s, m_dir.filePath(u"calls.log"_s)});
}

MockNotificationServer::~MockNotificationServer()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool MockNotificationServer::ready(int timeoutMs) const
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus
        && waitInEventLoop([bus] { return bus->isServiceRegistered(Service).value(); }, timeoutMs);
}

QList<QVariantList> MockNotificationServer::notifyCalls() const
{
    QDBusMessage ask
        = QDBusMessage::createMethodCall(Service, Path, MockInterface, u"GetMethodCalls"_s);
    ask << u"Notify"_s;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask);
    QList<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> arguments;
        list.endStructure();
        calls.append(arguments);
    }
    list.endArray();
    return calls;
}

QString MockNotificationServer::log() const
{
    QFile file(m_dir.filePath(u"calls.log"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void MockNotificationServer::invokeAction(uint id, const QString &key) const
{
    QDBusMessage emitSignal
        = QDBusMessage::createMethodCall(Service, Path, MockInterface, u"EmitSignal"_s);
    emitSignal << Service << u"ActionInvoked"_s << u"us"_s
               << QVariantList {QVariant::fromValue(QDBusVariant(id)),
                                QVariant::fromValue(QDBusVariant(key))};
    QDBusConnection::sessionBus().call(emitSignal);
}

QVariantMap MockNotificationServer::hintsOf(const QVariant &hints)
{
    QVariantMap map;
    hints.value<QDBusArgument>() >> map;
    return map;
}
