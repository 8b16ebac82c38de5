#include "fakebrowser.h"

#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

FakeBrowser::FakeBrowser(QObject *parent)
    : Browser(parent)
{ }

// The window may have taken the view into its own widget tree and deleted it already.
FakeBrowser::~FakeBrowser()
{
    // The QPointer is null once the widget has been deleted elsewhere, and deleting null does
    // nothing.
    delete m_view;
}

QWidget *FakeBrowser::view()
{
    if (!m_view)
        m_view = new QWidget;
    return m_view;
}

void FakeBrowser::navigate(const QString &address)
{
    m_actions.append(u"navigate "_s + address);
    countRequest();
    // A move to another fragment of the same page keeps the document, as the real browser's does;
    // any other load under way has no document yet.
    const auto withoutFragment
        = [](const QString &url) { return QUrl(url).adjusted(QUrl::RemoveFragment); };
    const bool withinDocument
        = QUrl(address).hasFragment() && withoutFragment(address) == withoutFragment(m_address);
    m_address = address;
    if (!withinDocument) {
        m_document.reset();
        m_loadFailure.reset();
    }
    if (onNavigate)
        onNavigate(address);
}

void FakeBrowser::navigateAnew(const QString &address)
{
    m_actions.append(u"navigateAnew "_s + address);
    countRequest();
    m_address = address;
    // The document shown is gone at once, as a real new document's load begins with none.
    m_document.reset();
    m_loadFailure.reset();
    if (onNavigate)
        onNavigate(address);
}

void FakeBrowser::goBack()
{
    m_actions.append(u"goBack"_s);
    countRequest();
}

void FakeBrowser::goForward()
{
    m_actions.append(u"goForward"_s);
    countRequest();
}

void FakeBrowser::refresh()
{
    m_actions.append(u"refresh"_s);
    countRequest();
}

QString FakeBrowser::locationUrl() const
{
    return m_address;
}

const DocumentSnapshot *FakeBrowser::document() const
{
    return m_document ? &*m_document : nullptr;
}

bool FakeBrowser::documentReadSinceRequest() const
{
    // A document set at request 3 stops counting after goBack() makes it 4, although document()
    // still returns it.
    return m_document && m_documentRequest == m_requests;
}

void FakeBrowser::clickAnchors(const QString &href)
{
    m_actions.append(u"click "_s + href);
    if (onClickAnchors)
        onClickAnchors(href);
}

void FakeBrowser::setInputValue(const QString &nameOrId, const QString &value)
{
    m_actions.append(u"setInputValue "_s + nameOrId + u' ' + value);
    m_inputValues.insert(nameOrId, value);
}

void FakeBrowser::beginReplyWatch()
{
    m_actions.append(u"beginReplyWatch"_s);
    m_watching = true;
    m_submitMarked = false;
    m_reply = {};
}

void FakeBrowser::markSubmit()
{
    m_actions.append(u"markSubmit"_s);
    m_watching = true;
    m_submitMarked = true;
    m_markedAddress = m_address;
}

// As the real browser's, a call with no watch running asks nothing of the page.
void FakeBrowser::endReplyWatch()
{
    if (!std::exchange(m_watching, false))
        return;
    m_actions.append(u"endReplyWatch"_s);
    m_submitMarked = false;
}

void FakeBrowser::addReplyText(const QString &text)
{
    if (!m_submitMarked)
        return;
    m_reply.texts.append(text);
    Q_EMIT replyChanged();
}

void FakeBrowser::raiseAlert(const QString &message)
{
    if (!m_submitMarked)
        return;
    m_reply.messages.append(message);
    Q_EMIT replyChanged();
}

// Every request of a navigation ends the reply watch, as the real browser's does.
void FakeBrowser::countRequest()
{
    ++m_requests;
    m_watching = false;
    m_submitMarked = false;
    m_reply = {};
}

QStringList FakeBrowser::takeActions()
{
    return std::exchange(m_actions, {});
}

void FakeBrowser::load(const QString &address, const QString &html, Arrival arrival)
{
    m_address = address;
    m_loadFailure.reset();
    setDocument(html);
    m_revisited = arrival == Arrival::Revisited;
    if (m_submitMarked && !m_reply.resultPage && address != m_markedAddress) {
        static const QRegularExpression tag(u"<[^>]*>"_s);
        QString text = m_document->bodyInnerHtml().toString();
        text.replace(tag, u"\n"_s).replace(u"&nbsp;"_s, u" "_s);
        m_reply.resultPage = PageReply::ResultPage {address, m_document->title(), text};
    }
    Q_EMIT downloadComplete();
    Q_EMIT documentComplete();
}

void FakeBrowser::failLoad(const QString &address, const LoadFailure &failure, const QString &html)
{
    m_address = address;
    setDocument(html);
    m_revisited = false;
    m_loadFailure = failure;
    Q_EMIT downloadComplete();
    Q_EMIT documentComplete();
}

void FakeBrowser::setDocument(const QString &html)
{
    m_document = DocumentSnapshot::fromHtml(html);
    m_documentRequest = m_requests;
}

void FakeBrowser::followLinkByUser(const QString &address)
{
    // As the real browser's: the watch has ended by the time the user's navigation is told.
    m_watching = false;
    m_submitMarked = false;
    m_reply = {};
    Q_EMIT userNavigated();
    countRequest();
    m_address = address;
    m_document.reset();
    m_loadFailure.reset();
}

void FakeBrowser::requestNewWindow(const QString &activeHref)
{
    // A document made here is not stamped: after one navigate() and no load,
    // documentReadSinceRequest() stays false.
    if (!m_document)
        m_document.emplace();
    m_document->setActiveElementHref(activeHref);
    Q_EMIT newWindow2();
}
