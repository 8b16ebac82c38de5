// Fuzzes the main browser's page rules: flags, the body's inner markup, the address and the
// window caption (four parts of the input, cut at NUL bytes; bit 0 of the flags' first byte says
// whether the login was seen, bit 1 that the settings ask for http rather than https), and the
// coin total read from the body.

#include "fuzzinput.h"
#include "mainpagerules.h"
#include "serviceaddress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

void checkCoinTotal(const QString &text)
{
    static const QRegularExpression plainNumber(u"\\A(-?[0-9]+(\\.[0-9]+)?)?\\z"_s);
    const QString total = coinTotalText(text);
    // Empty only for a number too large for a double; NumberText writes no infinity.
    FuzzInput::require(plainNumber.match(total).hasMatch(),
                       "the coin total is a plain decimal number", total);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> bytes = FuzzInput::split(data, size, 4);
    const QList<QString> parts = FuzzInput::splitText(data, size, 4);
    const bool loginSeen = !bytes.at(0).isEmpty() && (bytes.at(0).at(0) & 1) != 0;
    Settings settings;
    if (!bytes.at(0).isEmpty() && (bytes.at(0).at(0) & 2) != 0)
        settings.Scheme = Settings::AddressScheme::Http;

    MainPageInput input;
    input.body = parts.at(1);
    input.address = parts.at(2);
    input.caption = parts.at(3);
    input.loginSeen = loginSeen;
    const MainPageActions actions = decideMainPage(input, settings);

    FuzzInput::require(!(actions.startScan && loginSeen), "a login is recognised once per run");
    FuzzInput::require(!actions.loggedIn
                           || addressAfter(input.address, settings.PersonalHost, u"/").has_value(),
                       "a login is recognised on the personal centre alone, by http or https");
    if (actions.caption) {
        FuzzInput::require(actions.caption->startsWith(u"Mossbell V1.2 [已登录]"_s),
                           "a new caption says the user is logged in", *actions.caption);
    }
    if (actions.lookupAddress) {
        FuzzInput::require(actions.lookupAddress->startsWith(
                               settings.address(settings.ItemHost, u"/item.htm?id=")),
                           "the lookup goes to the shop's item page, by the settings' scheme",
                           *actions.lookupAddress);
    }
    // A lookup runs only for the page's own keyword: none answers a question it cannot read.
    FuzzInput::require(!actions.lookupAddress || actions.questionKey,
                       "a lookup comes with its own keyword");
    FuzzInput::require(!(actions.questionKey && actions.questionUnreadable),
                       "a question is read or unreadable, not both");
    if (actions.questionKey || actions.lookupAddress || actions.answer) {
        FuzzInput::require(
            addressAfter(input.address, settings.TrialHost, u"/item.htm").has_value(),
            "only a trial's item page asks a question");
    }

    checkCoinTotal(parts.at(1));
    return 0;
}
