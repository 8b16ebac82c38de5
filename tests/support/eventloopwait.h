#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

// How long a step that waits on the browser, the window or the service may take before the test
// gives up. Only a test gone wrong waits that long: the gate runs several tests that host the
// engine at a time, under the sanitizers, on two cores, where a page that takes 50 ms alone may
// take seconds, and a test is never to fail for the machine's being busy.
inline constexpr int Patience = 60000;
inline constexpr std::chrono::milliseconds PatienceLimit {Patience};

// Waits until `condition` holds or `timeoutMs` has passed, running the event loop all along, and
// says whether the condition held.
//
// The web engine hands its work to this thread as a stream of small tasks, each posted once the
// one before has run. QTest::qWaitFor runs a single pass over what is posted and then sleeps for
// 10 ms, so a page load of some hundred such tasks took seconds instead of some ten milliseconds,
// and a test that waited that way saw a browser many times slower than the program's. Here the
// thread stays in the event loop and looks at the condition between its events.
template<typename Condition> [[nodiscard]] bool waitInEventLoop(Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    constexpr int PollMs = 5;
    const QDeadlineTimer deadline(timeoutMs);
    bool held = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = condition();
        if (held || deadline.hasExpired())
            loop.quit();
    });
    poll.start(PollMs);
    loop.exec();
    // What was given up for deletion in the wait is gone before the test looks again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return held;
}
