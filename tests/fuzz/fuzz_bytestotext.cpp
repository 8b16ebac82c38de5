// Fuzzes the page decoder with raw bytes in the character set the trial centre declares.

#include "bytestotext.h"
#include "fuzzinput.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = BytesToText(bytes, u"gb2312"_s);

    // Every byte either belongs to a character of at most two UTF-16 units per two bytes, or
    // becomes one U+FFFD: nothing is dropped and nothing grows.
    FuzzInput::require(text.isEmpty() == bytes.isEmpty(), "only empty input decodes to nothing");
    FuzzInput::require(text.size() <= bytes.size(), "the text has no more units than bytes", text);
    bool ascii = true;
    for (const char byte : bytes)
        ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
    if (ascii)
        FuzzInput::require(text == QString::fromLatin1(bytes), "ASCII decodes as itself", text);
    return 0;
}
