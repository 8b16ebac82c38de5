#include "browserprofile.h"

#include <QWebEngineDownloadRequest>

BrowserProfile::BrowserProfile(QObject *parent)
    : QWebEngineProfile(parent) // a profile without a storage name is off the record
{
    setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    setSpellCheckEnabled(false);
    connect(this, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
}
