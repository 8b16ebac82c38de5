/*
 * Decodes in two steps, from the named character set to UTF-8 and from there to a QString; a
 * conversion that gives no result becomes the null text.
 */
#include "bytestotext.h"

#include "charsetconverter.h"

namespace {

// The iconv name that decodes `charset` the way the pages need it.
QByteArray converterName(const QString &charset)
{
    const QString lower = charset.toLower();
    if (lower == QLatin1String("gb2312") || lower == QLatin1String("gbk"))
        return QByteArrayLiteral("GB18030");
    return charset.toUtf8();
}

constexpr QByteArrayView replacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

QString BytesToText(const QByteArray &bytes, const QString &charset)
{
    // iconv takes its names as C strings, so a null character inside one would cut it short.
    if (bytes.isEmpty() || charset.isEmpty() || charset.contains(QChar(u'\0')))
        return {};
    const CharsetConverter converter(QByteArrayLiteral("UTF-8"), converterName(charset));
    const auto utf8 = converter.convert(bytes, replacementUtf8);
    return utf8 ? QString::fromUtf8(*utf8) : QString();
}
