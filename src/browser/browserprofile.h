#pragma once

#include <QWebEngineProfile>

// The one web profile that all browsers of the window share, so that they share one logged-in
// state. It is off the record: cookies and cache live in memory only and nothing is written to
// disk. Downloads are refused without a question.
//
// Its owner deletes every page (every WebEngineBrowser) made on it before the profile itself.
class BrowserProfile : public QWebEngineProfile
{
    Q_OBJECT

public:
    explicit BrowserProfile(QObject *parent = nullptr);
};
