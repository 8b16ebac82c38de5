#include "webenginebrowser.h"

#include "quietpage.h"

#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMouseEvent>
#include <QPalette>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString scriptText(const QString &name)
{
    QFile file(u":/mossbell/browser/scripts/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing browser script resource %s", qUtf8Printable(name));
    return QString::fromUtf8(file.readAll());
}

const QString &documentReadScript()
{
    static const QString text = scriptText(u"documentread.js"_s);
    return text;
}

QWebEngineScript documentWatchScript()
{
    QWebEngineScript script;
    script.setName(u"mossbell-document-watch"_s);
    script.setSourceCode(scriptText(u"documentwatch.js"_s));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// Runs in every document, before the page's own scripts, with the browser's token.
QWebEngineScript userActivationScript(const QString &token)
{
    QWebEngineScript script;
    script.setName(u"mossbell-user-activation"_s);
    script.setSourceCode(scriptText(u"useractivation.js"_s) + u"(\""_s + token + u"\");"_s);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

// A text that nothing in a page can guess: 128 random bits in hexadecimal.
QString randomToken()
{
    QRandomGenerator *random = QRandomGenerator::system();
    return QString::number(random->generate64(), 16) + QString::number(random->generate64(), 16);
}

const QString BlankAddress = u"about:blank"_s;

// The engine's own serialisation of the blank document.
const QString BlankDocumentHtml = u"<html><head></head><body></body></html>"_s;

// Bounds on the alerts that a reply keeps, whatever a page raises for however long.
constexpr qsizetype maxReplyMessages = 20;
constexpr qsizetype maxReplyMessageLength = 2000;

// An address without its fragment: a move within the document is no other page.
QUrl documentAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QWebEngineProfile *profile, QObject *parent)
    : Browser(parent)
    , m_page(new QuietPage(profile, this))
    , m_view(new QWebEngineView)
    , m_token(randomToken())
{
    m_page->scripts().insert(documentWatchScript());
    m_page->scripts().insert(userActivationScript(m_token));
    m_view->setPage(m_page);
    // Showing the view would start its page; until the page has work, the view keeps that to
    // itself and shows the white of a blank page.
    m_view->installEventFilter(this);
    for (QWidget *child : m_view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
    QPalette blank = m_view->palette();
    blank.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(blank);
    m_view->setAutoFillBackground(true);

    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    m_finishAgain.setSingleShot(true);
    m_finishAgain.setInterval(settleTime);
    connect(&m_finishAgain, &QTimer::timeout, this, &WebEngineBrowser::finishLoad);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (!m_document)
            return;
        const bool moved = std::exchange(m_movedWithinDocument, false);
        readDocument(ReadPurpose::Refresh, [this, moved](bool stored) {
            // Only a read for a reported change counts towards the page's changing on.
            if (moved)
                m_sinceRead.invalidate();
            else
                m_sinceRead.start();
            if (moved && stored)
                Q_EMIT documentComplete();
        });
    });
    // A change of address without a load: the page moved within its document (another fragment,
    // or the history interface). Its script is given the settling time to show the new content.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        if (m_loading || !m_document)
            return;
        m_movedWithinDocument = true;
        m_settle.start(settleTime);
    });

    connect(m_page, &QWebEnginePage::loadStarted, this, &WebEngineBrowser::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::onLoadingChanged);
    connect(m_page, &QWebEnginePage::navigationRequested, this,
            [this](QWebEngineNavigationRequest &request) {
                if (!request.isMainFrame()
                    || request.navigationType() == QWebEngineNavigationRequest::RedirectNavigation)
                    return;
                using Request = QWebEngineNavigationRequest;
                const auto type = request.navigationType();
                // The service's redirects never come here. What the program asked for is the
                // program's; the rest is the user's only with the user's hand on it.
                const bool byProgram = std::exchange(m_requestPending, false);
                onNavigationRequested(type == Request::BackForwardNavigation
                                          || type == Request::ReloadNavigation,
                                      !byProgram && requestedByUser(type, request.url()));
            });
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            &WebEngineBrowser::onNewWindowRequested);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            &WebEngineBrowser::onRenderProcessTerminated);
    connect(m_page, &QuietPage::scriptNotice, this, &WebEngineBrowser::onScriptNotice);
    connect(m_page, &QuietPage::messageShown, this, &WebEngineBrowser::onMessageShown);
    connect(m_page, &QuietPage::userPickedNavigation, this, [this] { m_sinceUserAction.start(); });
    connect(m_page, &QuietPage::documentChanged, this, [this] {
        if (m_settle.isActive())
            return;
        const bool changingOn
            = m_sinceRead.isValid() && !m_sinceRead.hasExpired(keepsChangingTime.count());
        m_settle.start(changingOn ? std::min(2 * m_settle.intervalAsDuration(), longestSettleTime)
                                  : settleTime);
    });
}

WebEngineBrowser::~WebEngineBrowser()
{
    // Deleting the page answers its pending script calls; they must find the browser closing.
    m_closing = true;
    delete m_view;
    delete m_page;
}

QWidget *WebEngineBrowser::view()
{
    return m_view;
}

void WebEngineBrowser::navigate(const QString &address)
{
    countRequest(false);
    if (!m_pageStarted && address == BlankAddress) {
        holdBlankPage();
        return;
    }
    startPage();
    m_requestPending = true;
    m_page->load(QUrl(address, QUrl::TolerantMode));
}

// The engine takes a load that changes only the fragment as a move within the document, whose
// script goes on running. A blank document between the two ends the old one first.
void WebEngineBrowser::navigateAnew(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const auto document = [](const QUrl &u) { return u.adjusted(QUrl::RemoveFragment); };
    if (!m_pageStarted || m_holdingBlank || document(m_page->url()) != document(url)) {
        navigate(address);
        return;
    }
    countRequest(false);
    // From now on the document shown is gone: nothing read from it counts any more.
    onLoadStarted();
    m_addressAnew = url;
    m_page->load(QUrl(BlankAddress));
}

// A page that has only shown the blank document has no history to step through. A step with
// nothing to go to asks nothing of the page: no navigation comes of it, so it leaves no request
// behind for the next one, which may be the user's, to be taken for.
void WebEngineBrowser::goBack()
{
    if (!m_pageStarted || !m_page->history()->canGoBack())
        return;
    countRequest(true);
    m_requestPending = true;
    m_page->triggerProgramAction(QWebEnginePage::Back);
}

void WebEngineBrowser::goForward()
{
    if (!m_pageStarted || !m_page->history()->canGoForward())
        return;
    countRequest(true);
    m_requestPending = true;
    m_page->triggerProgramAction(QWebEnginePage::Forward);
}

void WebEngineBrowser::refresh()
{
    if (m_holdingBlank) {
        countRequest(true);
        holdBlankPage();
    } else if (m_pageStarted) {
        countRequest(true);
        m_requestPending = true;
        m_page->triggerProgramAction(QWebEnginePage::Reload);
    }
}

void WebEngineBrowser::countRequest(bool revisits)
{
    clearReply();
    m_addressAnew.reset();
    ++m_requests;
    m_nextLoadRevisits = revisits;
}

// The page's own navigations (links, forms, scripts, the history) are told apart here; the type
// of the last one decides whether the document it brings is shown again or anew.
void WebEngineBrowser::onNavigationRequested(bool revisits, bool byUser)
{
    m_nextLoadRevisits = revisits;
    if (byUser) {
        clearReply();
        Q_EMIT userNavigated();
    }
}

// A page's script that changes the address is reported as a link too: a link or a form counts
// only where the user has just activated one with that address. The engine itself takes no key
// for the history or for reloading in the page (the window's own keys come through the
// interface); the mouse's back and forward buttons it does take.
bool WebEngineBrowser::requestedByUser(QWebEngineNavigationRequest::NavigationType type,
                                       const QUrl &address)
{
    using Request = QWebEngineNavigationRequest;
    const auto recent = [](const QElapsedTimer &since) {
        return since.isValid() && !since.hasExpired(userInputTime.count());
    };
    // A step, reload or link that the user picked from the view's own menu.
    if (recent(m_sinceUserAction)) {
        m_sinceUserAction.invalidate();
        return true;
    }
    switch (type) {
    case Request::LinkClickedNavigation:
    case Request::FormSubmittedNavigation:
    case Request::OtherNavigation: {
        // A button, or a control that the page drives by script, that the user has just clicked
        // or pressed leads wherever its script sends the page.
        if (recent(m_sinceUserControl)) {
            m_sinceUserControl.invalidate();
            m_userActivation.reset();
            return true;
        }
        if (type == Request::OtherNavigation)
            return false;
        const bool form = type == Request::FormSubmittedNavigation;
        // A form's address gets its fields as the query when it is sent by GET.
        const auto target = [form](const QUrl &url) {
            return form ? url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) : url;
        };
        if (!m_userActivation || !recent(m_userActivation->since) || m_userActivation->form != form
            || target(m_userActivation->address) != target(address))
            return false;
        m_userActivation.reset();
        return true;
    }
    case Request::BackForwardNavigation:
        if (!recent(m_sinceHistoryButton))
            return false;
        m_sinceHistoryButton.invalidate();
        return true;
    default:
        return false;
    }
}

// "TOKEN:KIND" or "TOKEN:KIND:PAYLOAD", from useractivation.js (the browser's token) or
// replywatch.js (the running watch's token). A notice with any other token is a page's own.
void WebEngineBrowser::onScriptNotice(const QString &notice)
{
    const QStringView text(notice);
    const qsizetype kindAt = text.indexOf(u':') + 1;
    if (kindAt == 0)
        return;
    const QStringView token = text.first(kindAt - 1);
    const qsizetype payloadAt = text.indexOf(u':', kindAt) + 1;
    const QStringView kind
        = payloadAt == 0 ? text.sliced(kindAt) : text.sliced(kindAt, payloadAt - 1 - kindAt);
    const QStringView payload = payloadAt == 0 ? QStringView() : text.sliced(payloadAt);

    if (token == m_token) {
        if (kind == u"link" || kind == u"form") {
            m_userActivation = UserActivation {QUrl(payload.toString()), kind == u"form", {}};
            m_userActivation->since.start();
        } else if (kind == u"control") {
            m_sinceUserControl.start();
        }
    } else if (!m_replyToken.isEmpty() && token == m_replyToken) {
        if (kind == u"marked") {
            m_replyMarked = true;
        } else if (kind == u"reply") {
            const QJsonArray sent = QJsonDocument::fromJson(payload.toUtf8()).array();
            QStringList texts;
            for (const QJsonValue &value : sent)
                texts.append(value.toString());
            if (texts != m_reply.texts) {
                m_reply.texts = texts;
                Q_EMIT replyChanged();
            }
        }
    }
}

// An alert's words are the reply once the page has marked the submit. The signal comes after the
// dialog has been answered: a handler may act on the page, whose script waits for that answer.
void WebEngineBrowser::onMessageShown(const QString &message)
{
    if (!m_replyMarked || m_reply.messages.size() >= maxReplyMessages)
        return;
    m_reply.messages.append(message.left(maxReplyMessageLength));
    QMetaObject::invokeMethod(this, &WebEngineBrowser::replyChanged, Qt::QueuedConnection);
}

QString WebEngineBrowser::locationUrl() const
{
    if (m_holdingBlank)
        return BlankAddress;
    return m_page->url().toString(QUrl::FullyEncoded);
}

const DocumentSnapshot *WebEngineBrowser::document() const
{
    return m_document ? &*m_document : nullptr;
}

bool WebEngineBrowser::documentReadSinceRequest() const
{
    return m_document && m_documentRequest == m_requests;
}

std::optional<LoadFailure> WebEngineBrowser::loadFailure() const
{
    return m_loadFailure;
}

bool WebEngineBrowser::revisited() const
{
    return m_document && m_documentRevisited;
}

void WebEngineBrowser::clickAnchors(const QString &href)
{
    static const QString function = scriptText(u"clickanchors.js"_s);
    runAction(function, {href});
}

void WebEngineBrowser::setInputValue(const QString &nameOrId, const QString &value)
{
    static const QString function = scriptText(u"setinputvalue.js"_s);
    runAction(function, {nameOrId, value});
}

void WebEngineBrowser::beginReplyWatch()
{
    startReplyWatch();
    runReplyWatch(u"begin"_s);
}

void WebEngineBrowser::markSubmit()
{
    if (m_replyToken.isEmpty())
        startReplyWatch();
    m_markedAddress = documentAddress(m_page->url());
    runReplyWatch(u"mark"_s);
}

void WebEngineBrowser::endReplyWatch()
{
    if (m_replyToken.isEmpty())
        return;
    runReplyWatch(u"stop"_s);
    // Notices of the watch that ends come too late to count; the reply read stays.
    m_replyToken.clear();
    m_replyMarked = false;
}

PageReply WebEngineBrowser::reply() const
{
    return m_reply;
}

void WebEngineBrowser::startReplyWatch()
{
    clearReply();
    m_replyToken = m_token + u'.' + QString::number(++m_replyWatches);
}

void WebEngineBrowser::runReplyWatch(const QString &step)
{
    static const QString function = scriptText(u"replywatch.js"_s);
    runAction(function, {m_replyToken, step});
}

// Notices of the watch that ends come too late to count.
void WebEngineBrowser::clearReply()
{
    m_replyToken.clear();
    m_replyMarked = false;
    m_markedAddress.clear();
    m_reply = {};
}

bool WebEngineBrowser::awaitsResultPage() const
{
    return m_replyMarked && !m_reply.resultPage
        && documentAddress(m_page->url()) != m_markedAddress;
}

void WebEngineBrowser::onLoadStarted()
{
    ++m_loadSerial;
    m_loading = true;
    m_document.reset();
    m_loadFailure.reset();
    m_settle.stop();
    m_finishAgain.stop();
    m_sinceRead.invalidate();
    m_movedWithinDocument = false;
}

// The engine tells an HTTP status in its own domain, for successful loads as well as failed ones:
// a server's error page with a body may count as loaded, and is still not the page asked for.
void WebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loadFailure.reset();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            if (info.errorCode() >= 400)
                m_loadFailure = LoadFailure {info.errorCode(), {}};
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            // A certificate that failed its check was rejected by the page (QuietPage).
            m_loadFailure
                = LoadFailure {0, info.errorString(),
                               info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain};
        }
        break;
    }
}

void WebEngineBrowser::onLoadFinished(bool)
{
    // Between the document ended by navigateAnew and the one asked for, nothing is reported.
    if (m_addressAnew) {
        if (m_page->url() == QUrl(BlankAddress))
            m_page->load(*std::exchange(m_addressAnew, std::nullopt));
        return;
    }
    m_documentDeadline.setRemainingTime(documentWaitLimit);
    finishLoad();
}

// The navigation that brought this document was the last one asked for. One asked for just
// before the load finished may have taken the page over already, with no finish of its own to
// come: then the read finds its document only begun, with nothing in it, and the document is read
// again until it is there, or for documentWaitLimit.
void WebEngineBrowser::finishLoad()
{
    const bool revisits = m_nextLoadRevisits;
    const quint64 serial = m_loadSerial;
    readDocument(ReadPurpose::FinishLoad, [this, revisits, serial](bool stored) {
        const bool readAgain = !stored && m_loading && serial == m_loadSerial;
        if (readAgain && !m_documentDeadline.hasExpired()) {
            m_finishAgain.start();
            return;
        }
        if (readAgain)
            m_loading = false;
        if (stored)
            m_documentRevisited = revisits;
        Q_EMIT downloadComplete();
        if (stored)
            Q_EMIT documentComplete();
    });
}

void WebEngineBrowser::onNewWindowRequested()
{
    // Not opening the requested page is the refusal. The focused element is read with the rest of
    // the document, for the handler that loads its link here instead.
    readDocument(ReadPurpose::Refresh, [this](bool) { Q_EMIT newWindow2(); });
}

void WebEngineBrowser::onRenderProcessTerminated()
{
    ++m_loadSerial;
    m_loading = false;
    m_finishAgain.stop();
    m_document.reset();
    m_loadFailure = LoadFailure {0, u"页面进程意外结束"_s};
    Q_EMIT downloadComplete();
}

void WebEngineBrowser::readDocument(ReadPurpose purpose, std::function<void(bool stored)> done)
{
    const quint64 serial = m_loadSerial;
    const quint64 request = m_requests;
    const QPointer<WebEngineBrowser> self(this);
    // The first document that a submit led to is its result page: its text is read with it.
    const bool withText = purpose == ReadPurpose::FinishLoad && awaitsResultPage();
    m_page->runJavaScript(documentReadScript() + (withText ? u"(true)"_s : u"(false)"_s),
                          QWebEngineScript::ApplicationWorld,
                          [self, serial, request, purpose, done](const QVariant &result) {
                              if (!self || self->m_closing)
                                  return;
                              done(self->storeDocument(purpose, serial, request, result));
                          });
}

bool WebEngineBrowser::storeDocument(ReadPurpose purpose, quint64 serial, quint64 request,
                                     const QVariant &readResult)
{
    if (serial != m_loadSerial)
        return false; // a newer load has begun since the read was sent
    if (purpose == ReadPurpose::Refresh && m_loading)
        return false; // the page is loading another document: there is none to show meanwhile
    const QVariantList parts = readResult.toList();
    if (parts.size() < 2 || parts.at(0).toString().isEmpty())
        return false;
    m_loading = false;
    m_document = DocumentSnapshot::fromHtml(parts.at(0).toString(), parts.at(1).toString());
    m_documentRequest = request;
    if (parts.size() > 2 && awaitsResultPage()) {
        m_reply.resultPage = PageReply::ResultPage {m_page->url().toString(QUrl::FullyEncoded),
                                                    m_document->title(), parts.at(2).toString()};
    }
    return true;
}

void WebEngineBrowser::runAction(const QString &function, const QVariantList &arguments)
{
    if (!m_pageStarted)
        return; // the blank document has no element to act on
    const QByteArray json
        = QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact);
    m_page->runJavaScript(function + u".apply(null, "_s + QString::fromUtf8(json) + u')',
                          QWebEngineScript::ApplicationWorld);
}

bool WebEngineBrowser::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The page's input goes to a child of the view (its focus proxy): watched for the user's
        // hand.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        return false;
    case QEvent::MouseButtonPress:
        if (const auto button = static_cast<QMouseEvent *>(event)->button();
            button == Qt::BackButton || button == Qt::ForwardButton)
            m_sinceHistoryButton.start();
        return false;
    case QEvent::Show:
        // The view's own handling of its showing makes its page visible, which starts the page.
        // The event type is tested first: while the view is being destroyed it is no longer a
        // view, and comparing it with the guarded pointer would cast it to one.
        return !m_pageStarted && watched == m_view;
    default:
        return false;
    }
}

// Loads the blank document without the page: the load begins now and ends, as any load, after
// control has returned to the event loop, unless another has begun by then.
void WebEngineBrowser::holdBlankPage()
{
    m_holdingBlank = true;
    onLoadStarted();
    const quint64 serial = m_loadSerial;
    QTimer::singleShot(0, this, [this, serial] {
        if (serial != m_loadSerial)
            return;
        m_loading = false;
        m_document = DocumentSnapshot::fromHtml(BlankDocumentHtml);
        m_documentRequest = m_requests;
        m_documentRevisited = m_nextLoadRevisits;
        Q_EMIT downloadComplete();
        Q_EMIT documentComplete();
    });
}

void WebEngineBrowser::startPage()
{
    if (m_pageStarted)
        return;
    m_pageStarted = true;
    m_holdingBlank = false;
    ++m_loadSerial; // a blank load still to be reported is left behind
    m_page->setVisible(m_view->isVisible());
}
