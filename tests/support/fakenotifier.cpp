/*
 * Taking the notifications empties the list that choosing indexes into.
 */
#include "fakenotifier.h"

#include <utility>

QList<Notifier::Notification> FakeNotifier::takeShown()
{
    return std::exchange(m_shown, {});
}

void FakeNotifier::chooseDefaultAction(qsizetype index)
{
    // at() requires 0 <= index < m_shown.size().
    Q_EMIT actionChosen(m_shown.at(index).panel);
}
