#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets: cutting one fuzz input into the several texts a rule takes,
// and stopping with a readable message when a property of a rule does not hold.
namespace FuzzInput {

// The input cut at its NUL bytes into at most `count` parts; the last part keeps any further NUL
// bytes. Missing parts are empty.
inline QList<QByteArray> split(const std::uint8_t *data, std::size_t size, qsizetype count)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype nul = bytes.indexOf('\0', from);
        if (nul < 0)
            break;
        parts.append(bytes.sliced(from, nul - from));
        from = nul + 1;
    }
    parts.append(bytes.sliced(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

// The parts decoded as UTF-8; bytes that are not UTF-8 become U+FFFD, as a page decoder would.
inline QList<QString> splitText(const std::uint8_t *data, std::size_t size, qsizetype count)
{
    QList<QString> texts;
    for (const QByteArray &part : split(data, size, count))
        texts.append(QString::fromUtf8(part));
    return texts;
}

// Aborts (which libFuzzer reports as a crash and saves the input) when a property fails.
inline void require(bool holds, const char *property, const QString &detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "Property failed: %s\n", property);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::abort();
}

} // namespace FuzzInput
