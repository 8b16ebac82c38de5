#pragma once

#include "browserprofile.h"
#include "cookiebridge.h"
#include "dbusnotifier.h"
#include "form1.h"
#include "pagefetcher.h"

#include <chrono>
#include <memory>

// The main window on the real browsers, as the program runs it: one off-the-record profile
// shared by the four WebEngine browsers, the cookie bridge on that profile's cookie store, and the
// page fetch on that bridge, so that the browsers and the fetch share one logged-in state; the
// desktop's notification service tells the work's ends.
//
// The program, the end-to-end tests and the benchmarks all build their window here, so that what
// the tests and the benchmarks measure is wired exactly as the program is. The window is not
// shown; its owner decides when and how.
class WiredWindow
{
public:
    explicit WiredWindow(const Settings &settings, const Timing &timing = {},
                         std::chrono::milliseconds fetchTimeLimit = PageFetcher::defaultTimeLimit,
                         const Journal &journal = {});
    ~WiredWindow();

    WiredWindow(const WiredWindow &) = delete;
    WiredWindow &operator=(const WiredWindow &) = delete;

    Form1 &form() const { return *m_form; }
    BrowserProfile &profile() { return m_profile; }
    PageFetcher &fetcher() { return m_fetcher; }
    DBusNotifier &notifier() { return m_notifier; }

private:
    // Declared in the order of construction: each needs the one before it, and the window (and
    // with it every page made on the profile) must go before the profile.
    BrowserProfile m_profile;
    CookieBridge m_cookies;
    PageFetcher m_fetcher;
    DBusNotifier m_notifier;
    std::unique_ptr<Form1> m_form;
};
