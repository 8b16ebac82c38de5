/*
 * Maps 1-based positions to Qt's 0-based indexes; the returned views point into the caller's text,
 * which must outlive them.
 */
#include "textpos.h"

namespace Text {

qsizetype positionOf(QStringView text, QStringView what)
{
    // indexOf gives -1 when nothing matches, which becomes 0.
    return text.indexOf(what) + 1;
}

QStringView fromPosition(QStringView text, qsizetype k)
{
    if (k < 1)
        return text;
    if (k > text.size())
        return {};
    return text.sliced(k - 1);
}

QStringView firstChars(QStringView text, qsizetype n)
{
    if (n < 1)
        return {};
    return n >= text.size() ? text : text.first(n);
}

QStringView charsAt(QStringView text, qsizetype k, qsizetype n)
{
    return firstChars(fromPosition(text, k), n);
}

} // namespace Text
