/*
 * Settles without a window what the engine asks of a page's host. Requests that come as signals
 * are refused by handlers connected in the constructor, while dialogs, file choice and console
 * text come through overridden virtuals. Alerts and console notices leave again as signals, from
 * which WebEngineBrowser builds its replies and times its document reads.
 */
#include "quietpage.h"

#include <QAuthenticator>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

QuietPage::QuietPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    // A certificate that fails the check against what the system trusts is never accepted, by no
    // setting or switch: the load fails, and the browser says that it failed on its certificate.
    connect(this, &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    // A default-constructed QAuthenticator is null, which cancels the login.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                *authenticator = QAuthenticator();
            });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

QStringList QuietPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    // An empty list counts as a cancelled file dialog.
    return {};
}

void QuietPage::javaScriptAlert(const QUrl &, const QString &msg)
{
    // The page's script waits until this returns, so a directly connected slot must not wait on
    // the page; WebEngineBrowser queues its replyChanged() for that reason.
    Q_EMIT messageShown(msg);
}

bool QuietPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return true;
}

void QuietPage::triggerProgramAction(WebAction action)
{
    // Raised only for the length of the call, which is enough because triggerAction() tests it at
    // once, not when the navigation follows.
    m_programsAction = true;
    triggerAction(action);
    m_programsAction = false;
}

void QuietPage::triggerAction(WebAction action, bool checked)
{
    switch (action) {
    case Back:
    case Forward:
    case Reload:
    case ReloadAndBypassCache:
    case OpenLinkInThisWindow:
        // Emitted before the action runs, so that WebEngineBrowser has its timer started when the
        // navigation request arrives.
        if (!m_programsAction)
            Q_EMIT userPickedNavigation();
        break;
    default:
        break;
    }
    QWebEnginePage::triggerAction(action, checked);
}

bool QuietPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    // False makes the script's prompt() return null.
    return false;
}

void QuietPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                         const QString &)
{
    // The exact match goes first: this notice also begins with scriptNoticePrefix and would
    // otherwise leave as scriptNotice("document-changed").
    if (message == documentChangedNotice)
        Q_EMIT documentChanged();
    else if (message.startsWith(scriptNoticePrefix))
        Q_EMIT scriptNotice(message.sliced(scriptNoticePrefix.size()));
}
