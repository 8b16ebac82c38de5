/*
 * Holds one iconv descriptor from construction to destruction and runs each conversion through it
 * in buffer-sized pieces, ending with a call without input that flushes pending output. The
 * descriptor carries state between calls, so convert() resets it first, and one object must not
 * convert on two threads at once.
 */
#include "charsetconverter.h"

#include <cerrno>
#include <cstdint>

namespace {

iconv_t invalidDescriptor()
{
    return reinterpret_cast<iconv_t>(std::intptr_t(-1));
}

} // namespace

CharsetConverter::CharsetConverter(const QByteArray &toCharset, const QByteArray &fromCharset)
    : m_descriptor(iconv_open(toCharset.constData(), fromCharset.constData()))
{ }

CharsetConverter::~CharsetConverter()
{
    if (isValid())
        iconv_close(m_descriptor);
}

bool CharsetConverter::isValid() const
{
    return m_descriptor != invalidDescriptor();
}

std::optional<QByteArray> CharsetConverter::convert(QByteArrayView input,
                                                    std::optional<QByteArrayView> replacement) const
{
    if (!isValid())
        return std::nullopt;
    iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr); // back to the initial state

    QByteArray output;
    char outBuffer[4096];
    // iconv's interface takes a non-const input pointer but never writes through it.
    char *in = const_cast<char *>(input.data());
    size_t inLeft = size_t(input.size());
    bool flushing = false;
    for (;;) {
        char *out = outBuffer;
        size_t outLeft = sizeof outBuffer;
        const size_t result = flushing ? iconv(m_descriptor, nullptr, nullptr, &out, &outLeft)
                                       : iconv(m_descriptor, &in, &inLeft, &out, &outLeft);
        // errno is read before append(), which could change it.
        const int error = result == size_t(-1) ? errno : 0;
        output.append(outBuffer, qsizetype(out - outBuffer));
        // The output buffer was full; iconv has already advanced the input, so the next round
        // continues from there.
        if (error == E2BIG)
            continue;
        // EINVAL means the input ends inside a sequence: a lone GB2312 lead byte at the end yields
        // one replacement, then inLeft is 0.
        if (!flushing && replacement && (error == EILSEQ || error == EINVAL)) {
            output.append(*replacement);
            ++in;
            --inLeft;
            continue;
        }
        if (error != 0)
            return std::nullopt;
        if (flushing)
            break;
        flushing = true; // input used up: let a stateful converter write what it still holds
    }
    return output;
}
