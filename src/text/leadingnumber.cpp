#include "leadingnumber.h"

#include "asciidigit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using Text::isAsciiDigit;

bool isIgnoredBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Collects the characters of the leading number, blanks left out, in the form std::from_chars
// reads (a "D" exponent written as "e"). Returns the empty string when no digit was read.
std::string leadingNumberChars(QStringView text)
{
    enum class Stage { Sign, Integer, Fraction, ExponentSign, Exponent };
    std::string mantissa;
    std::string exponent;
    bool sawDigit = false;
    Stage stage = Stage::Sign;

    for (const QChar c : text) {
        if (isIgnoredBlank(c))
            continue;
        const char ascii = c.toLatin1();
        switch (stage) {
        case Stage::Sign:
            stage = Stage::Integer;
            if (c == u'-' || c == u'+') {
                if (c == u'-')
                    mantissa += '-';
                continue;
            }
            [[fallthrough]];
        case Stage::Integer:
            if (isAsciiDigit(c)) {
                mantissa += ascii;
                sawDigit = true;
                continue;
            }
            if (c == u'.') {
                mantissa += '.';
                stage = Stage::Fraction;
                continue;
            }
            [[fallthrough]];
        case Stage::Fraction:
            if (isAsciiDigit(c)) {
                mantissa += ascii;
                sawDigit = true;
                continue;
            }
            if (sawDigit && (c == u'e' || c == u'E' || c == u'd' || c == u'D')) {
                stage = Stage::ExponentSign;
                continue;
            }
            break;
        case Stage::ExponentSign:
            stage = Stage::Exponent;
            if (c == u'-' || c == u'+') {
                exponent += ascii;
                continue;
            }
            [[fallthrough]];
        case Stage::Exponent:
            if (isAsciiDigit(c)) {
                exponent += ascii;
                continue;
            }
            break;
        }
        break;
    }

    if (!sawDigit)
        return {};
    const bool exponentHasDigits
        = !exponent.empty() && (exponent.back() >= '0' && exponent.back() <= '9');
    if (exponentHasDigits)
        mantissa += 'e' + exponent;
    return mantissa;
}

// The exponent digits as a number, held to a range far beyond any double's, so that absurdly
// long exponents cannot overflow the arithmetic below.
long long clampedExponent(const std::string &text)
{
    long long value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            value = std::min(value * 10 + (c - '0'), 1'000'000'000LL);
    }
    return text.starts_with('-') ? -value : value;
}

// For a number text that a double cannot hold: true when its magnitude is huge (at least 1),
// false when it is tiny. Compares the decimal exponent of its first significant digit with 0.
bool isHugeMagnitude(const std::string &chars)
{
    const auto exponentAt = chars.find('e');
    const std::string mantissa = chars.substr(0, exponentAt);
    const long long exponent
        = exponentAt == std::string::npos ? 0 : clampedExponent(chars.substr(exponentAt + 1));
    const auto point = mantissa.find('.');
    const std::string integerPart = mantissa.substr(0, point);
    const auto firstSignificant = integerPart.find_first_of("123456789");
    if (firstSignificant != std::string::npos)
        return exponent + static_cast<long long>(integerPart.size() - firstSignificant) > 0;
    const std::string fraction
        = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    const auto leadingZeros = fraction.find_first_of("123456789");
    return exponent - static_cast<long long>(leadingZeros) > 0;
}

} // namespace

double LeadingNumber(QStringView text)
{
    const std::string chars = leadingNumberChars(text);
    if (chars.empty())
        return 0;

    double value = 0;
    const char *first = chars.data();
    const char *last = chars.data() + chars.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on range errors: a huge magnitude becomes an infinity
        // of its sign, a tiny one zero.
        if (!isHugeMagnitude(chars))
            return 0;
        const double infinity = std::numeric_limits<double>::infinity();
        return chars.front() == '-' ? -infinity : infinity;
    }
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

QString NumberText(double number)
{
    if (!std::isfinite(number))
        return {};
    if (number == 0)
        return u"0"_s;

    // Round to 15 significant digits first, then lay the digits out without an exponent.
    char buffer[40];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const auto exponentAt = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(exponentAt + 1));
    const bool negative = scientific.front() == '-';

    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string plain;
    if (exponent < 0) {
        plain = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const auto integerDigits = std::size_t(exponent) + 1;
        if (digits.size() <= integerDigits) {
            plain = digits + std::string(integerDigits - digits.size(), '0');
        } else {
            plain = digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
        }
    }
    if (negative)
        plain.insert(plain.begin(), '-');
    return QString::fromLatin1(plain);
}
