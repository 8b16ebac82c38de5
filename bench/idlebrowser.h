#pragma once

#include "browser.h"

// A main browser that loads nothing and clicks nothing: what a batch waiting for its pace has to
// look at when nothing else happens.
class IdleBrowser : public Browser
{
public:
    using Browser::Browser;

    QWidget *view() override { return nullptr; }
    void navigate(const QString &address) override { m_address = address; }
    void navigateAnew(const QString &address) override { m_address = address; }
    void goBack() override { }
    void goForward() override { }
    void refresh() override { }
    QString locationUrl() const override { return m_address; }
    const DocumentSnapshot *document() const override { return nullptr; }
    bool documentReadSinceRequest() const override { return false; }
    std::optional<LoadFailure> loadFailure() const override { return std::nullopt; }
    bool revisited() const override { return false; }
    void clickAnchors(const QString &) override { }
    void setInputValue(const QString &, const QString &) override { }
    void beginReplyWatch() override { }
    void markSubmit() override { }
    void endReplyWatch() override { }
    PageReply reply() const override { return {}; }

private:
    QString m_address;
};
