#include "shownpage.h"

#include "mainpagerules.h"
#include "submitrules.h"

using namespace Qt::StringLiterals;

namespace {

// The address without its scheme ("http://", "https://"), or as it is when it has none.
QStringView withoutScheme(QStringView address)
{
    const qsizetype at = address.indexOf(u"://");
    return at < 0 ? address : address.sliced(at + 3);
}

} // namespace

bool isLoginAddress(QStringView address, QStringView loginHost)
{
    if (loginHost.isEmpty())
        return false;
    const QStringView rest = withoutScheme(address);
    if (!rest.startsWith(loginHost, Qt::CaseInsensitive))
        return false;
    // The host (and the path prefix a setting may carry) must end there: "login.test" is not
    // "login.test.example" and "127.0.0.1:80/login" is not "127.0.0.1:80/loginx".
    const QStringView after = rest.sliced(loginHost.size());
    return after.isEmpty() || u"/?#:"_s.contains(after.front());
}

ShownPage classifyShownPage(const ShownPageInput &input, const Settings &settings)
{
    ShownPage page;
    page.trialId = trialIdOfAddress(input.address, settings.TrialHost);
    if (isLoginAddress(input.address, settings.LoginHost)) {
        page.kind = ShownPage::Kind::Login;
    } else if (input.loadFailure) {
        page.kind = ShownPage::Kind::LoadFailed;
        page.detail = input.loadFailure->text();
    } else if (!input.hasDocument) {
        page.kind = ShownPage::Kind::Loading;
    } else if (!page.trialId.isEmpty() && input.body.contains(trialValueLabel)) {
        page.kind = ShownPage::Kind::Trial;
    } else {
        page.kind = ShownPage::Kind::Other;
        page.detail = input.title.trimmed().toString();
    }
    return page;
}
