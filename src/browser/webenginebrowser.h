#pragma once

#include "browser.h"
#include "documentsnapshot.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEngineNavigationRequest>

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
// The reply to a submit is watched by a script in the page (replywatch.js) that learns the page's
// live regions from beginReplyWatch() on and, after the mark, sends what the page adds or changes
// outside them; the words of alerts and confirms come from the page object. Which navigations are
// the user's is told by a script in every document (useractivation.js) that reports the address
// of each link or form the user really activates: a navigation is the user's only when it goes
// there, right after. Both scripts' notices carry a token of this browser that the page's own
// scripts cannot read, so a page cannot pass for either.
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
    // A navigation to the address of a link or form that the user activated, or through the
    // history after the user pressed the mouse's back or forward button, is the user's doing when
    // the page requests it this soon after.
    static constexpr std::chrono::milliseconds userInputTime {1000};
    // How long a finished load's document is read again, every settleTime, while there is none
    // to read yet (see finishLoad).
    static constexpr std::chrono::milliseconds documentWaitLimit {10000};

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
    void beginReplyWatch() override;
    void markSubmit() override;
    void endReplyWatch() override;
    PageReply reply() const override;

private:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void finishLoad();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested();
    void onRenderProcessTerminated();
    enum class ReadPurpose { FinishLoad, Refresh };
    // Reads the document from the page; `done` gets whether the snapshot was stored (not when a
    // newer load has begun meanwhile, when a refresh finds a load under way, or when nothing could
    // be read, which leaves a load under way).
    void readDocument(ReadPurpose purpose, std::function<void(bool stored)> done);
    bool storeDocument(ReadPurpose purpose, quint64 serial, quint64 request,
                       const QVariant &readResult);
    void onNavigationRequested(bool revisits, bool byUser);
    // Whether a navigation of the page of `type` to `address` is the user's (see userInputTime).
    bool requestedByUser(QWebEngineNavigationRequest::NavigationType type, const QUrl &address);
    void onScriptNotice(const QString &notice);
    void onMessageShown(const QString &message);
    // A new reply watch: its own token, and nothing read yet.
    void startReplyWatch();
    void runReplyWatch(const QString &step);
    void clearReply();
    // Whether the document shown is the first that the page went on to, by itself, from the page
    // marked: the submit's result page, read with its text.
    bool awaitsResultPage() const;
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
    // Proves that a notice comes from the program's own scripts in the page.
    const QString m_token;
    // The link or form the user activated last in the page (its address), and since when.
    struct UserActivation
    {
        QUrl address;
        bool form = false;
        QElapsedTimer since;
    };
    std::optional<UserActivation> m_userActivation;
    QElapsedTimer m_sinceHistoryButton; // since the user last pressed the mouse's back or forward
    QElapsedTimer m_sinceUserControl; // since the user last clicked a button or scripted control
    QElapsedTimer m_sinceUserAction; // since the user last picked a step or reload from the menu
    // The reply watch: its token (empty when none runs), whether the page has marked the submit,
    // and what the page has shown since the mark.
    QString m_replyToken;
    quint64 m_replyWatches = 0;
    bool m_replyMarked = false;
    QUrl m_markedAddress; // the document that the submit was marked in
    PageReply m_reply;
    bool m_documentRevisited = false;
    std::optional<LoadFailure> m_loadFailure;
    bool m_closing = false;
    bool m_pageStarted = false; // the page itself has been given work (see holdBlankPage)
    bool m_holdingBlank = false; // not started, and showing the blank document
    // Asked for by navigateAnew: loaded once the blank document that ends the one before is in.
    std::optional<QUrl> m_addressAnew;
    QTimer m_settle;
    QTimer m_finishAgain; // the next read of a finished load's document that was not there yet
    QDeadlineTimer m_documentDeadline; // the last such read
    QElapsedTimer m_sinceRead; // since the last read for a reported change
};
