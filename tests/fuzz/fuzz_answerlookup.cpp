// Fuzzes the answer lookup with a shop page's body and the question's keyword (two parts of the
// input, cut at a NUL byte; the keyword is lower-cased as the main-page rules hand it over). A
// page that does not name the keyword in its section has no answer to give.

#include "answerlookup.h"
#include "fuzzinput.h"
#include "lowercase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 2);
    const QString &body = parts.at(0);
    const QString key = parts.at(1).toLower();

    const std::optional<QString> answer = answerFromShopPage(body, key);

    // The details section wins over the parameters; the keyword is looked for from there on.
    const qsizetype details = body.indexOf(u"宝贝详情");
    const qsizetype sectionStart = details >= 0 ? details : body.indexOf(u"产品参数");
    const bool named = sectionStart >= 0 && !key.isEmpty()
        && Text::lowerKeepingPositions(QStringView(body).sliced(sectionStart)).contains(key);
    FuzzInput::require(answer.has_value() == named,
                       "an answer is read exactly when the page's section names the keyword");
    if (answer) {
        FuzzInput::require(!answer->contains(u'<'), "the answer ends at the next tag", *answer);
        FuzzInput::require(!answer->startsWith(u' ') && !answer->endsWith(u' '),
                           "the answer is trimmed", *answer);
        FuzzInput::require(answer->size() <= body.size(), "the answer is a part of the page",
                           *answer);
    }
    return 0;
}
