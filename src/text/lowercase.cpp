/*
 * Lowers text one UTF-16 unit at a time, so input and output indexes always match. The whole-text
 * function calls the single-position one, which keeps their results identical.
 */
#include "lowercase.h"

namespace Text {

char16_t loweredAt(QStringView text, qsizetype at)
{
    const char16_t c = text[at].unicode();
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    // Each half looks at its neighbour: D801 DC00 (U+10400) lowers to D801 DC28 (U+10428).
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::highSurrogate(QChar::toLower(QChar::surrogateToUcs4(c, text[at + 1])));
    if (QChar::isLowSurrogate(c) && at > 0 && text[at - 1].isHighSurrogate())
        return QChar::lowSurrogate(QChar::toLower(QChar::surrogateToUcs4(text[at - 1], c)));
    return char16_t(QChar::toLower(char32_t(c)));
}

QString lowerKeepingPositions(QStringView text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(lowered.data());
    for (qsizetype at = 0; at < text.size(); ++at)
        out[at] = loweredAt(text, at);
    return lowered;
}

} // namespace Text
