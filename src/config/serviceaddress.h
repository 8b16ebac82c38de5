#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A page of the service is known by its host setting and its path, whatever scheme it was reached
// by: the service answers an http address with a redirect to the same page over https, and the
// settings may name either scheme. Every rule that tests an address or looks for a link does it
// here, so that none of them holds for one scheme alone.

// What follows the scheme of an http or https address (the scheme's name in any case), such as
// "try.taobao.com/item.htm?id=1"; nothing for an address with another scheme or none.
std::optional<QStringView> addressAfterScheme(QStringView address);

// What follows `host` (a host setting, with the path prefix it may carry, in any case) and then
// `path` (exactly as written) in `address`, when the address, by http or https, begins with them;
// nothing otherwise.
std::optional<QStringView> addressAfter(QStringView address, QStringView host,
                                        QStringView path = {});

// The text by which a link to `path` on `host` is found in a page's markup, however the link
// writes its scheme ("http://", "https://" or "//"): the host and the path, without a scheme.
QString addressMarker(QStringView host, QStringView path);
