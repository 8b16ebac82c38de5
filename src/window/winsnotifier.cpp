/*
 * Gathers the trials to claim into one notification and passes other notifications on to the
 * desktop's notifier. m_winsLatest links the two directions: showing sets or clears it, and chosen
 * reads it when the user's choice comes back.
 */
#include "winsnotifier.h"

#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<Notifier::Notification> winsNotice(const QList<AppliedTrial> &trials)
{
    QStringList lines;
    for (const AppliedTrial &trial : trials) {
        if (trial.state != AppliedState::ToClaim)
            continue;
        const QString name = trial.name.isEmpty() ? trial.id : trial.name;
        const QString deadline
            = trial.deadline.isEmpty() ? u"期限未写明"_s : u"期限 "_s + trial.deadline;
        lines.append(name + u'：' + deadline);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return Notifier::Notification {u"%1 个试用待领取"_s.arg(lines.size()), lines.join(u'\n'),
                                   Notifier::Panel::Browser};
}

WinsNotifier::WinsNotifier(Notifier *desktop, QObject *parent)
    : Notifier(parent)
    , m_desktop(desktop)
{
    connect(desktop, &Notifier::actionChosen, this, &WinsNotifier::chosen);
}

void WinsNotifier::show(const Notification &notification)
{
    // Notifications for other panels leave the flag alone, since chosen tells them apart by their
    // panel.
    if (notification.panel == Panel::Browser)
        m_winsLatest = false;
    m_desktop->show(notification);
}

void WinsNotifier::showWins(const QList<AppliedTrial> &trials)
{
    if (const std::optional<Notification> notice = winsNotice(trials)) {
        // Goes straight to the desktop, because this class's own show would clear the flag.
        m_desktop->show(*notice);
        m_winsLatest = true;
    }
}

void WinsNotifier::chosen(Notifier::Panel panel)
{
    Q_EMIT actionChosen(panel);
    // The flag is not cleared here, so a second choice emits winsChosen again.
    if (panel == Panel::Browser && m_winsLatest)
        Q_EMIT winsChosen();
}
