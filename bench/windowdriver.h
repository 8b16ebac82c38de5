#pragma once

#include "settings.h"
#include "wiredwindow.h"

#include <QString>

#include <functional>
#include <optional>

class QTimer;

// Mossbell's window, wired as the program wires it (WiredWindow) and shown, driven through its own
// controls by the benchmarks' driver programs: the steps they share. Each step waits for what the
// window shows, with a patience, and says whether it came about.
class WindowDriver
{
public:
    // How long a step may take.
    static constexpr int Patience = 60000;
    // The exit code of a driver whose step did not come about.
    static constexpr int FailedStep = 3;

    WindowDriver(const Settings &settings, QString user);

    // The settings in the file after "--settings" in `arguments`; nullopt, with one line on
    // standard error naming `program`, when the file does not give them.
    static std::optional<Settings> settingsFromArguments(const QStringList &arguments,
                                                         const char *program);

    // Lets the window's events run until `done` holds or `patienceMs` has passed; whether it holds.
    static bool waitUntil(const std::function<bool()> &done, int patienceMs = Patience);
    // Prints "failed STEP" and gives the exit code of a failed step.
    static int fail(const char *step);
    // Prints one line on standard output at once, for the benchmark that reads it.
    static void say(const QString &line);

    // Fills in the login form shown in WebBrowser1 with the driver's user and submits it; true
    // once the login mark is in the caption.
    bool logIn();
    // Whether the applied-trials scan that follows the login has ended.
    bool waitForAppliedScan();

protected:
    Form1 &form() const { return m_window.form(); }
    const Settings &settings() const { return m_settings; }
    WiredWindow &window() { return m_window; }

    template<typename T> T *control(const QString &name) const
    {
        T *found = form().findChild<T *>(name);
        if (!found)
            qFatal("no control %s in the window", qPrintable(name));
        return found;
    }
    QTimer *timer(const QString &name) const;

    // Whether the browser holds a document whose address contains `addressPart`.
    bool holds(int number, const QString &addressPart) const;
    // A left click on the label, as the mouse gives it.
    void clickLabel(const QString &name) const;

private:
    const Settings m_settings;
    const QString m_user;
    WiredWindow m_window;
};
