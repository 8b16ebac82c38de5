#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

// The desktop's notification service on the session bus, played by python3-dbusmock's
// notification template in a process of its own, for the tests that run on a private session bus
// (dbus-run-session). The test reads the calls it got and sends its signals as a desktop would.
class MockNotificationServer
{
public:
    // A server that offers `capabilities` ("body body-markup actions"), and logs the calls it gets.
    explicit MockNotificationServer(const QString &capabilities);
    ~MockNotificationServer();

    MockNotificationServer(const MockNotificationServer &) = delete;
    MockNotificationServer &operator=(const MockNotificationServer &) = delete;

    // Waits until the server owns its name on the bus; whether it came to.
    bool ready(int timeoutMs) const;

    // The arguments of each Notify call the server got, in order.
    QList<QVariantList> notifyCalls() const;
    // The server's own record of the calls it got, one call a line (a body may break one), each
    // after the time it came.
    QString log() const;

    // The desktop says that the user chose the action `key` of notification `id`.
    void invokeAction(uint id, const QString &key) const;

    // A Notify call's hints, its seventh argument.
    static QVariantMap hintsOf(const QVariant &hints);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
