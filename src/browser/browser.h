#pragma once

#include "loadfailure.h"
#include "pagereply.h"

#include <QObject>
#include <QString>

#include <optional>

class DocumentSnapshot;
class QWidget;

// One embedded web browser as the window's handlers see it.
//
// Reads are synchronous and come from a snapshot of the loaded document (see DocumentSnapshot);
// actions are sent to the page and not awaited. Every operation fails softly: with no document,
// no element or no history, nothing happens, nothing is shown and nothing throws.
// A browser never shows a dialog of its own (alerts, prompts, certificate questions, downloads,
// authentication and permission requests are all refused silently).
class Browser : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The widget that shows the page; the window places it.
    virtual QWidget *view() = 0;

    // Starts loading `address` exactly as given (a fragment after "#" included) and returns at
    // once; the load later raises downloadComplete and documentComplete.
    virtual void navigate(const QString &address) = 0;
    // As navigate, but `address` always comes as a new document, also where it differs from the
    // current address only in its fragment (which navigate takes as a move within the document):
    // nothing the current document still has under way (a late reply its script waits for) can
    // reach the page that comes.
    virtual void navigateAnew(const QString &address) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void refresh() = 0;

    // The current top-level address.
    virtual QString locationUrl() const = 0;

    // The current top-level document, or nullptr while a load is under way. The pointer stays
    // valid until control returns to the event loop.
    virtual const DocumentSnapshot *document() const = 0;

    // Whether document() was read from the page after the latest navigate(), navigateAnew(),
    // goBack(), goForward() or refresh(): an older reading may still show the page that was there
    // before.
    virtual bool documentReadSinceRequest() const = 0;

    // How the latest load failed: an engine error, or an HTTP error status; nothing when it did
    // not fail (or while it is under way). A failed load still brings a document (the server's
    // error page or the engine's), which is not the page that was asked for.
    virtual std::optional<LoadFailure> loadFailure() const = 0;

    // Whether the current document was reached by going back or forward in the history or by
    // reloading, rather than opened anew (by navigate(), a link or a form).
    virtual bool revisited() const = 0;

    // Clicks, inside the page and in document order, every A element whose href equals `href`
    // exactly. Each click runs the page's own handling before the next element is looked up, so a
    // page script that changes the document affects the rest of the pass.
    virtual void clickAnchors(const QString &href) = 0;

    // Sets the value of the INPUT element whose name or id is `nameOrId`, if there is one.
    virtual void setInputValue(const QString &nameOrId, const QString &value) = 0;

    // Begins to watch the page shown for its reply to the submit to come: from now on, the parts
    // of the page that change by themselves (a clock, a counter) are learnt, so that they never
    // count as the reply. Called once the page is shown, before the clicks that lead to the
    // submit; reply() is empty again.
    virtual void beginReplyWatch() = 0;
    // Marks the moment of the submit in the page, in order with the actions: what the submit's
    // click pass and its requests bring to the page after the mark is its reply (see PageReply);
    // what the page changes at other moments is its own, before the mark or after it. Called
    // right before the submit's clickAnchors. Without beginReplyWatch() before, the page's own
    // changes before the mark are not known.
    virtual void markSubmit() = 0;
    // Ends the watch: the page is no longer watched, and reply() keeps what it holds until the
    // next watch or navigation. Called once the reply has been read.
    virtual void endReplyWatch() = 0;
    // What the page has shown since the mark: empty before it. Kept while the page goes on to
    // another page by itself (an alert, then the login page, is one answer), the first document
    // it goes on to at another address being the reply's result page; emptied by
    // beginReplyWatch(), by every navigation asked for through this interface, and by the user's.
    virtual PageReply reply() const = 0;

Q_SIGNALS:
    // The top document has loaded and document() holds it; raised again when the page has moved
    // to another address within its document (only the fragment changed) and settled there.
    // Other changes that a page's script makes after its load reach document() without a signal.
    void documentComplete();
    // A download of a navigation ended, whether it finished, was stopped or failed.
    void downloadComplete();
    // The page asked for a new window. The request has already been refused; document() carries
    // the href of the element that had the focus when it was made.
    void newWindow2();
    // The user started a navigation of the top document inside the page: to the address of a link
    // or a form that the user activated, or through the history by the mouse's back or forward
    // button. Raised when the navigation is requested, before its load. Navigations asked for
    // through this interface (navigate(), goBack(), goForward(), refresh(), the clicks of
    // clickAnchors()) and those that the service starts (a redirect, the page's own script, in a
    // timer or a reply's callback, even right after a key or a click of the user's) raise nothing.
    void userNavigated();
    // reply() has changed.
    void replyChanged();
};
