#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <iconv.h>
#include <optional>

// One conversion between two character sets by the C library's iconv. The object owns its
// conversion descriptor and closes it when it goes.
class CharsetConverter
{
public:
    // Converts from `fromCharset` to `toCharset` (iconv's names).
    CharsetConverter(const QByteArray &toCharset, const QByteArray &fromCharset);
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter &) = delete;
    CharsetConverter &operator=(const CharsetConverter &) = delete;

    // False when iconv does not know one of the names.
    bool isValid() const;

    // `input` converted, from a fresh start. A byte that starts no valid (or no complete) sequence
    // of the source character set, or a character that the target character set lacks, is written
    // as `replacement` and the conversion goes on after that byte; without a replacement the
    // conversion fails there. Nothing when it fails, or when the converter is not valid.
    std::optional<QByteArray> convert(QByteArrayView input,
                                      std::optional<QByteArrayView> replacement = {}) const;

private:
    iconv_t m_descriptor;
};
