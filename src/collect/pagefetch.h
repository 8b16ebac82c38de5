#pragma once

#include <QString>

#include <functional>

class QObject;

// What a page fetch brings: the page's body decoded with the character set asked for, or the
// empty text when the page could not be read.
using PageAnswer = std::function<void(const QString &text)>;

// Fetches the page at `url` by HTTP GET with the browsers' cookies, decoded with `charset`, and
// hands the text to `answer` once, later (never within the call). The fetch belongs to `receiver`:
// once the receiver has gone, the answer is never given, so deleting it abandons the fetch.
using PageFetch = std::function<void(const QString &url, const QString &charset, QObject *receiver,
                                     PageAnswer answer)>;
