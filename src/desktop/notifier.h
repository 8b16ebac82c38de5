#pragma once

#include <QObject>
#include <QString>

// The desktop's notices, outside the window: a notification tells the user that some work ended or
// waits for them, and its default action brings the window to the front on the panel where the
// user acts. Showing one never waits and never opens a dialog; where the desktop shows none,
// nothing happens.
//
// The notifier is compiled and moc'ed here, once: every implementation (the desktop's
// notification service, the tests' double) links mossbell_notifier and does not list this header
// among its own sources.
class Notifier : public QObject
{
    Q_OBJECT

public:
    // The panel that a notification's default action brings to the front.
    enum class Panel {
        Browser, // the single-page panel, with the main browser: a login, a page of the service's
        List, // the batch panel, with the trial list: the end of a batch or a day
    };
    Q_ENUM(Panel)

    struct Notification
    {
        QString summary; // one line: what ended, or what waits
        QString body; // plain text; lines apart by "\n"
        Panel panel = Panel::List;

        friend bool operator==(const Notification &, const Notification &) = default;
    };

    using QObject::QObject;

    virtual void show(const Notification &notification) = 0;

Q_SIGNALS:
    // The user chose the default action of a notification this notifier showed.
    void actionChosen(Notifier::Panel panel);
};
