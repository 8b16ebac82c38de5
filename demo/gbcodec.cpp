#include "gbcodec.h"

#include <iconv.h>

namespace {

std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &input)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray output(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    output.truncate(output.size() - qsizetype(outLeft));
    return output;
}

} // namespace

std::optional<QByteArray> GbCodec::toGb2312(const QString &text)
{
    return convert("GB2312", "UTF-8", text.toUtf8());
}

std::optional<QString> GbCodec::fromGb18030(const QByteArray &bytes)
{
    const auto utf8 = convert("UTF-8", "GB18030", bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}
