#pragma once

#include "notifier.h"

#include <QList>

// A Notifier for the window's tests: it shows nothing and keeps every notification it was asked
// to show, in order; the test chooses a notification's default action as the user would.
class FakeNotifier : public Notifier
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    void show(const Notification &notification) override { m_shown.append(notification); }

    const QList<Notification> &shown() const { return m_shown; }
    // Returns the notifications shown so far and forgets them.
    QList<Notification> takeShown();

    // The user chooses the default action of the `index`-th notification shown (0 the first).
    void chooseDefaultAction(qsizetype index = 0);

private:
    QList<Notification> m_shown;
};
