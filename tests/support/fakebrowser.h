#pragma once

#include "browser.h"
#include "documentsnapshot.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

// A Browser for scenario tests of the window: it loads nothing by itself. The test gives it
// documents (as HTML, turned into the old serialised form like a real page) and raises its
// events; every action asked of it is recorded, in order, as a readable line:
//   "navigate http://x", "navigateAnew http://x", "goBack", "goForward", "refresh", "click
//   javascript:void(0);", "setInputValue J_AnswerInput 试用报告", "beginReplyWatch", "markSubmit",
//   "endReplyWatch" (only while a watch runs).
// Actions change nothing but the address and, as the real browser's loads do, drop the document
// (navigate, except to another fragment of the page shown, and navigateAnew); a test that wants a
// page to react installs onNavigate or onClickAnchors.
class FakeBrowser : public Browser
{
    Q_OBJECT

public:
    explicit FakeBrowser(QObject *parent = nullptr);
    ~FakeBrowser() override;

    // Browser
    QWidget *view() override;
    void navigate(const QString &address) override;
    void navigateAnew(const QString &address) override;
    void goBack() override;
    void goForward() override;
    void refresh() override;
    QString locationUrl() const override;
    const DocumentSnapshot *document() const override;
    bool documentReadSinceRequest() const override;
    std::optional<LoadFailure> loadFailure() const override { return m_loadFailure; }
    bool revisited() const override { return m_document && m_revisited; }
    void clickAnchors(const QString &href) override;
    void setInputValue(const QString &nameOrId, const QString &value) override;
    void beginReplyWatch() override;
    void markSubmit() override;
    void endReplyWatch() override;
    PageReply reply() const override { return m_reply; }

    // The actions recorded so far, oldest first.
    const QStringList &actions() const { return m_actions; }
    // Returns the recorded actions and forgets them.
    QStringList takeActions();
    void clearActions() { m_actions.clear(); }
    // The last value set into the input `nameOrId`; empty when none was.
    QString inputValue(const QString &nameOrId) const { return m_inputValues.value(nameOrId); }

    // How a loaded document was reached.
    enum class Arrival { Opened, Revisited };

    // A finished load: sets the address and the document, then raises downloadComplete and
    // documentComplete. The first load after markSubmit() at another address than the page
    // marked is the reply's result page, with the document's title and its body's text (its tags
    // taken out), as the real browser's is.
    void load(const QString &address, const QString &html, Arrival arrival = Arrival::Opened);
    // A load that failed with `failure`, bringing the error page `html`; raises what load() does.
    void failLoad(const QString &address, const LoadFailure &failure, const QString &html);
    // Sets the document (or none) without raising anything, as a page that changes itself or a
    // load under way would. The document counts as read after every request made so far.
    void setDocument(const QString &html);
    void clearDocument() { m_document.reset(); }
    // The user follows a link inside the page to `address`: userNavigated is raised, then the
    // load begins as navigate()'s would (the document goes), without being recorded as an action.
    void followLinkByUser(const QString &address);
    // The page asks for a new window while the element with `activeHref` has the focus:
    // document() reports that href (an empty document is made if there is none), then newWindow2
    // is raised.
    void requestNewWindow(const QString &activeHref);
    // The page shows `text` in answer to the submit, or raises an alert (or a confirm) with
    // `message`: part of reply() once markSubmit() has been called (before it, the real browser
    // takes such a change for the page's own), and replyChanged is raised. Emptied as the real
    // browser's reply is: by beginReplyWatch(), by the navigations asked of it and by the user's
    // (followLinkByUser), but not by a load the test makes.
    void addReplyText(const QString &text);
    void raiseAlert(const QString &message);
    // Whether a watch of the page's reply runs: begun or marked, and not ended since by
    // endReplyWatch() or a navigation.
    bool watching() const { return m_watching; }

    // Run at once after the action has been recorded, with its address or href (navigate and
    // navigateAnew alike; the last action tells them apart). A page that
    // changes itself on a click can call setDocument here; one whose events come later (a new
    // load) should queue its load() to keep the real browser's order.
    std::function<void(const QString &address)> onNavigate;
    std::function<void(const QString &href)> onClickAnchors;

private:
    void countRequest();

    QPointer<QWidget> m_view;
    QStringList m_actions;
    QString m_address;
    std::optional<DocumentSnapshot> m_document;
    bool m_revisited = false;
    std::optional<LoadFailure> m_loadFailure;
    int m_requests = 0; // navigate, goBack, goForward and refresh
    int m_documentRequest = 0; // the request count when the document was set
    QHash<QString, QString> m_inputValues;
    bool m_watching = false;
    bool m_submitMarked = false;
    QString m_markedAddress;
    PageReply m_reply;
};
