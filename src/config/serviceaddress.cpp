/*
 * Takes an address apart from the left, scheme, then host, then path, each step returning a view
 * of the rest, so a result is valid only as long as the caller's text.
 */
#include "serviceaddress.h"

using namespace Qt::StringLiterals;

std::optional<QStringView> addressAfterScheme(QStringView address)
{
    for (const QStringView scheme : {u"https://", u"http://"}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive))
            return address.sliced(scheme.size());
    }
    return std::nullopt;
}

std::optional<QStringView> addressAfter(QStringView address, QStringView host, QStringView path)
{
    const std::optional<QStringView> rest = addressAfterScheme(address);
    if (!rest || !rest->startsWith(host, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView afterHost = rest->sliced(host.size());
    // An empty path matches at once, and everything after the host is returned.
    if (!afterHost.startsWith(path))
        return std::nullopt;
    return afterHost.sliced(path.size());
}

QString addressMarker(QStringView host, QStringView path)
{
    QString marker;
    marker.reserve(host.size() + path.size());
    return marker.append(host).append(path);
}
