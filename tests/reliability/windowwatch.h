#pragma once

#include <QObject>
#include <QStringList>

class LiveWindow;

// Keeps an eye on the signs of a failure that the program never reports itself: a page's render
// process that ends without being asked to, and any window besides the main one (a dialog, a
// message box, a page's pop-up).
class WindowWatch : public QObject
{
    Q_OBJECT

public:
    explicit WindowWatch(const LiveWindow &window, QObject *parent = nullptr);

    // The render processes that ended, one line each ("WebBrowser3: crashed, exit code 11").
    const QStringList &endedRenderProcesses() const { return m_ended; }
    // The shown top-level widgets other than the main window, and every dialog, shown or not,
    // by class and object name.
    QStringList strayWindows() const;
    // Both of the above in one text; empty when all is well.
    QString problems() const;

private:
    const LiveWindow &m_window;
    QStringList m_ended;
};
