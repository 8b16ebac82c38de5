#pragma once

#include "browser.h"
#include "documentsnapshot.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QVariant;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class QuietPage;

// A Browser on Qt WebEngine.
//
// The document snapshot is read from the page when a load has finished; only then are
// downloadComplete and documentComplete raised. Afterwards a watch script in the page reports
// changes of the document, and the snapshot is read again shortly after each, without a signal:
// a page that builds its content by script after the load is seen as it is now. When the address
// changes without a load (only the fragment changed), the snapshot is read after the same short
// settling time and documentComplete is raised again. A page that keeps changing (a ticking
// countdown) is read at a gentler pace, since reading the whole document several times a second
// would cost more than the page itself: a change that comes within keepsChangingTime of the
// previous read for a change doubles the wait before the next read, up to longestSettleTime. A
// change after a quiet spell is read after settleTime again, and loads and moves within the
// document are read at once as before, so documentComplete always comes with the new document.
// navigateAnew to an address that differs from the current one only in its fragment loads the blank
// document first, unreported, and the address once that is in: the engine would otherwise move
// within the document, whose scripts and pending replies live on.
// Actions are scripts sent to the page in the order of the calls and not awaited. A request for a
// new window is refused; newWindow2 is raised once the snapshot carries the href of the focused
// element.
//
// A browser whose page has only ever been asked for "about:blank" holds that empty document
// itself: the page is not started (no renderer process runs for it) until it is first given
// anything else to do, and the blank load is reported as a load would be, after returning to the
// event loop. Most of the window's browsers begin on a blank page, and starting a renderer for
// each of them would hold back the first page the user is shown.
class WebEngineBrowser : public Browser
{
    Q_OBJECT

public:
    // How long the document is left to settle after a reported change before it is read again.
    static constexpr std::chrono::milliseconds settleTime {150};
    // The longest wait before a page that keeps changing is read again.
    static constexpr std::chrono::milliseconds longestSettleTime {1200};
    // A change this soon after the previous read counts as the page's changing on.
    static constexpr std::chrono::milliseconds keepsChangingTime {1000};
    // A link, form or history navigation that the page requests this soon after the user pressed
    // a key or a mouse button in it is the user's doing.
    static constexpr std::chrono::milliseconds userInputTime {1000};

    // `profile` is shared by all browsers of the window and must outlive this browser.
    explicit WebEngineBrowser(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~WebEngineBrowser() override;

    QWidget *view() override;
    void navigate(const QString &address) override;
    void navigateAnew(const QString &address) override;
    void goBack() override;
    void goForward() override;
    void refresh() override;
    QString locationUrl() const override;
    const DocumentSnapshot *document() const override;
    bool documentReadSinceRequest() const override;
    std::optional<LoadFailure> loadFailure() const override;
    bool revisited() const override;
    void clickAnchors(const QString &href) override;
    void setInputValue(const QString &nameOrId, const QString &value) override;

private:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested();
    void onRenderProcessTerminated();
    enum class ReadPurpose { FinishLoad, Refresh };
    // Reads the document from the page; `done` gets whether the snapshot was stored (not when a
    // newer load has begun meanwhile, when a refresh finds a load under way, or when nothing could
    // be read).
    void readDocument(ReadPurpose purpose, std::function<void(bool stored)> done);
    bool storeDocument(ReadPurpose purpose, quint64 serial, quint64 request,
                       const QVariant &readResult);
    void onNavigationRequested(bool revisits, bool byUser);
    // Counts a request made of the page; a reading sent before it does not show its result.
    void countRequest(bool revisits);
    void runAction(const QString &function, const QVariantList &arguments);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void holdBlankPage();
    void startPage();

    QuietPage *m_page;
    QPointer<QWebEngineView> m_view;
    std::optional<DocumentSnapshot> m_document;
    bool m_loading = false;
    quint64 m_loadSerial = 0; // counts the loads begun; a read answered after a newer one is void
    bool m_movedWithinDocument = false; // the address changed without a load since the last read
    quint64 m_requests = 0; // counts navigate, goBack, goForward and refresh
    quint64 m_documentRequest = 0; // the request count when the stored document was read
    bool m_nextLoadRevisits = false; // the navigation asked for last goes through the history
    bool m_requestPending = false; // a navigation asked for through the interface is yet to come
    int m_actionsRunning = 0; // script actions sent to the page and not yet answered
    QElapsedTimer m_sinceUserInput; // since the user last pressed a key or button in the view
    bool m_documentRevisited = false;
    std::optional<LoadFailure> m_loadFailure;
    bool m_closing = false;
    bool m_pageStarted = false; // the page itself has been given work (see holdBlankPage)
    bool m_holdingBlank = false; // not started, and showing the blank document
    // Asked for by navigateAnew: loaded once the blank document that ends the one before is in.
    std::optional<QUrl> m_addressAnew;
    QTimer m_settle;
    QElapsedTimer m_sinceRead; // since the last read for a reported change
};
