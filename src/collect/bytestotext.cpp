#include "bytestotext.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <string>

namespace {

// The iconv name that decodes `charset` the way the pages need it.
QByteArray converterName(const QString &charset)
{
    const QString lower = charset.toLower();
    if (lower == QLatin1String("gb2312") || lower == QLatin1String("gbk"))
        return QByteArrayLiteral("GB18030");
    return charset.toUtf8();
}

// Owns one iconv conversion descriptor.
class Converter
{
public:
    explicit Converter(const QByteArray &fromCharset)
        : m_cd(iconv_open("UTF-8", fromCharset.constData()))
    { }
    ~Converter()
    {
        if (isValid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isValid() const { return m_cd != invalidDescriptor(); }
    iconv_t handle() const { return m_cd; }

private:
    static iconv_t invalidDescriptor() { return reinterpret_cast<iconv_t>(std::intptr_t(-1)); }

    iconv_t m_cd;
};

constexpr char replacementUtf8[] = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

QString BytesToText(const QByteArray &bytes, const QString &charset)
{
    if (bytes.isEmpty() || charset.isEmpty() || charset.contains(QChar(u'\0')))
        return {};
    const Converter converter(converterName(charset));
    if (!converter.isValid())
        return {};

    std::string utf8;
    char outBuffer[4096];
    // iconv's interface takes a non-const input pointer but never writes through it.
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    bool flushing = false;
    for (;;) {
        char *out = outBuffer;
        size_t outLeft = sizeof outBuffer;
        const size_t result = flushing ? iconv(converter.handle(), nullptr, nullptr, &out, &outLeft)
                                       : iconv(converter.handle(), &in, &inLeft, &out, &outLeft);
        const int error = result == size_t(-1) ? errno : 0;
        utf8.append(outBuffer, size_t(out - outBuffer));
        if (error == E2BIG)
            continue;
        if (!flushing && (error == EILSEQ || error == EINVAL)) {
            // A byte that starts no valid (or no complete) sequence: mark it and go on after it.
            utf8.append(replacementUtf8);
            ++in;
            --inLeft;
            continue;
        }
        if (error != 0)
            return {};
        if (flushing)
            break;
        flushing = true; // input used up: let a stateful converter write what it still holds
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
