// Fuzzes the number helpers every page rule reads figures with: LeadingNumber on any text, and
// NumberText on the number read and on raw doubles of every kind (subnormals, infinities, NaNs).

#include "fuzzinput.h"
#include "leadingnumber.h"

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The smallest magnitude whose 15 significant digits are 1.79769313486232E308.
constexpr double largestRoundingUp = 1.797693134862315e308;

qsizetype significantDigits(const QString &text)
{
    QString digits = text;
    digits.remove(u'-');
    digits.remove(u'.');
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    qsizetype last = digits.size();
    while (last > first && digits.at(last - 1) == u'0')
        --last;
    return last - first;
}

void checkPlainForm(const QString &text, double number)
{
    const QString detail = text + u" from "_s + QString::number(number, 'g', 17);
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        FuzzInput::require((c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0),
                           "NumberText writes only a leading minus, digits and a point", detail);
        if (c == u'.')
            ++points;
    }
    FuzzInput::require(points <= 1, "NumberText writes at most one point", detail);
    const QString unsignedText = text.startsWith(u'-') ? text.sliced(1) : text;
    FuzzInput::require(!unsignedText.isEmpty() && unsignedText.front() != u'.',
                       "NumberText writes a digit before the point", detail);
    FuzzInput::require(!unsignedText.startsWith(u'0') || unsignedText == u"0"_s
                           || unsignedText.startsWith(u"0."_s),
                       "NumberText writes no leading zeros", detail);
    if (points == 1) {
        FuzzInput::require(!text.endsWith(u'0') && !text.endsWith(u'.'),
                           "NumberText writes no trailing zeros after the point", detail);
    }
    FuzzInput::require(text != u"-0"_s, "NumberText writes zero without a sign", detail);
    FuzzInput::require(significantDigits(text) <= 15,
                       "NumberText writes at most 15 significant digits", detail);
}

void checkNumberText(double number)
{
    const QString text = NumberText(number);
    if (!std::isfinite(number)) {
        FuzzInput::require(text.isEmpty(), "NumberText of NaN or an infinity is empty");
        return;
    }
    checkPlainForm(text, number);

    // The text reads back as the number to 15 significant digits, and writing that again gives
    // the same text. Subnormals carry fewer digits than 15, so they only have to come back close.
    const double back = LeadingNumber(text);
    const QString detail = text + u" read back as "_s + QString::number(back, 'g', 17);
    if (std::isinf(back)) {
        // The largest doubles round up to 1.79769313486232E308, which is past the largest double
        // and reads back as an infinity: the one place where 15 digits cannot come back.
        FuzzInput::require(std::fabs(number) >= largestRoundingUp,
                           "NumberText reads back as a finite number", detail);
        return;
    }
    if (std::fabs(number) >= DBL_MIN) {
        FuzzInput::require(std::fabs(back - number) <= std::fabs(number) * 1e-14,
                           "NumberText keeps 15 significant digits", detail);
        FuzzInput::require(NumberText(back) == text, "NumberText of its own reading is the same",
                           detail);
    } else {
        FuzzInput::require(std::fabs(back - number) <= std::fabs(number) * 1e-14 + 1e-323,
                           "NumberText keeps a subnormal close", detail);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double read = LeadingNumber(text);
    FuzzInput::require(!std::isnan(read), "LeadingNumber never gives NaN", text);
    checkNumberText(read);

    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkNumberText(raw);
    }
    return 0;
}
