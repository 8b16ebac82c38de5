/*
 * Converts between Qt text and GB bytes by way of UTF-8, with a new converter for each call; a
 * failed conversion gives no value.
 */
#include "gbcodec.h"

#include "charsetconverter.h"

std::optional<QByteArray> GbCodec::toGb2312(const QString &text)
{
    return CharsetConverter(QByteArrayLiteral("GB2312"), QByteArrayLiteral("UTF-8"))
        .convert(text.toUtf8());
}

std::optional<QString> GbCodec::fromGb18030(const QByteArray &bytes)
{
    const auto utf8
        = CharsetConverter(QByteArrayLiteral("UTF-8"), QByteArrayLiteral("GB18030")).convert(bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}
