#include "waitms.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

void waitMs(int ms)
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(deadline.remainingTime(), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // An event loop refuses to run once the application is quitting: the wait ends there,
        // rather than spinning until its deadline.
        if (loop.exec() < 0)
            return;
    }
}
