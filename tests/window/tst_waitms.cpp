#include "waitms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// Quitting refuses every later event loop of the thread, so the quitting case comes last.
class TestWaitMs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsAtLeastItsTimeWithEventsRunning();
    void returnsAtOnceWhenTheApplicationQuits();
};

void TestWaitMs::waitsAtLeastItsTimeWithEventsRunning()
{
    bool ran = false;
    QTimer::singleShot(10, [&ran] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    waitMs(100);
    QVERIFY(clock.elapsed() >= 100);
    QVERIFY(ran);
}

void TestWaitMs::returnsAtOnceWhenTheApplicationQuits()
{
    // As when the window is closed during a batch's wait: the application's own loop runs, and
    // quitting it ends the loops nested in it.
    qint64 waited = -1;
    QTimer::singleShot(0, [&waited] {
        QTimer::singleShot(50, QCoreApplication::instance(), &QCoreApplication::quit);
        QElapsedTimer clock;
        clock.start();
        waitMs(60000);
        waited = clock.elapsed();
    });
    QCoreApplication::exec();
    // Well under the wait: the quit ended it, not its deadline.
    QVERIFY2(waited >= 0 && waited < 10000, qPrintable(QString::number(waited)));
}

QTEST_GUILESS_MAIN(TestWaitMs)
#include "tst_waitms.moc"
