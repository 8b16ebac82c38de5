#pragma once

#include <QWebEnginePage>

// A web page that never shows anything of its own and never asks the user.
//
// Alerts show nothing, and their words go to messageShown(); confirms are answered yes (the
// leave-this-page question of a page that guards its unloading comes the same way, and refusing
// it would stop the program's own navigation), and their question is no message; prompts are
// cancelled. Certificate errors, authentication, client certificates, permission, full-screen,
// protocol-handler, file-system and file-selection requests are refused. Console messages are
// swallowed, except the private notices of the program's own scripts: the document watch
// script's becomes documentChanged(), any other scriptNotice().
class QuietPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // The console text by which the document watch script reports a change of the document.
    static constexpr QLatin1String documentChangedNotice {"\x01mossbell:document-changed"};
    // How every console notice of the program's own scripts begins.
    static constexpr QLatin1String scriptNoticePrefix {"\x01mossbell:"};

    explicit QuietPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The program's own history step or reload: not reported as the user's (see
    // userPickedNavigation).
    void triggerProgramAction(WebAction action);
    // Every action of the page comes here, those that the view's own context menu offers the user
    // (back, forward, reload, a link opened here) included.
    void triggerAction(WebAction action, bool checked = false) override;

Q_SIGNALS:
    // The document has changed since it was last read (reported once until the next read).
    void documentChanged();
    // A notice of one of the program's scripts in the page: the console text after
    // scriptNoticePrefix. A page's own script can write one too; the reader tells them apart.
    void scriptNotice(const QString &notice);
    // The page raised an alert with these words; nothing was shown.
    void messageShown(const QString &message);
    // The user picked an action that navigates the page, from the view's own menu; the navigation
    // follows.
    void userPickedNavigation();

protected:
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    bool m_programsAction = false;
};
