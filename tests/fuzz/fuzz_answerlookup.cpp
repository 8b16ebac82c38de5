// Fuzzes the answer lookup with a shop page's body and the question's keyword (two parts of the
// input, cut at a NUL byte; the keyword is lower-cased as the main-page rules hand it over).

#include "answerlookup.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 2);
    const QString &body = parts.at(0);
    const QString key = parts.at(1).toLower();

    const std::optional<QString> answer = answerFromShopPage(body, key);

    const bool hasSection = body.contains(u"宝贝详情"_qs) || body.contains(u"产品参数"_qs);
    FuzzInput::require(answer.has_value() == hasSection,
                       "an answer is read exactly when the page has a section to read it from");
    if (answer) {
        FuzzInput::require(!answer->contains(u'<'), "the answer ends at the next tag", *answer);
        FuzzInput::require(!answer->startsWith(u' ') && !answer->endsWith(u' '),
                           "the answer is trimmed", *answer);
        FuzzInput::require(answer->size() <= body.size(), "the answer is a part of the page",
                           *answer);
    }
    return 0;
}
