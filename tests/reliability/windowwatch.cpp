/*
 * Render process ends are gathered by signal as they happen and stay recorded, while stray windows
 * are looked up afresh at each call, so problems() joins a lasting record with a momentary one.
 */
#include "windowwatch.h"

#include "livewindow.h"

#include <QApplication>
#include <QDialog>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

// The window is kept by reference and read again by strayWindows(), so it must outlive this
// object.
WindowWatch::WindowWatch(const LiveWindow &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    // Each page is looked up once, here, so the browsers must already have their pages.
    for (int number = 1; number <= 4; ++number) {
        connect(window.page(number), &QWebEnginePage::renderProcessTerminated, this,
                [this, number](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                    m_ended.append(u"WebBrowser%1: status %2, exit code %3"_s.arg(number)
                                       .arg(int(status))
                                       .arg(code));
                });
    }
}

QStringList WindowWatch::strayWindows() const
{
    QStringList stray;
    const QWidget *main = &m_window.form();
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget == main)
            continue;
        if (widget->isVisible() || qobject_cast<const QDialog *>(widget))
            stray.append(QString::fromLatin1(widget->metaObject()->className()) + u' '
                         + widget->objectName());
    }
    return stray;
}

QString WindowWatch::problems() const
{
    return (m_ended + strayWindows()).join(u"; "_s);
}
