#include "shownpage.h"

#include "mainpagerules.h"
#include "serviceaddress.h"
#include "submitrules.h"

using namespace Qt::StringLiterals;

bool isLoginAddress(QStringView address, QStringView loginHost)
{
    if (loginHost.isEmpty())
        return false;
    const std::optional<QStringView> after = addressAfter(address, loginHost);
    // The host (and the path prefix a setting may carry) must end there: "login.test" is not
    // "login.test.example" and "127.0.0.1:80/login" is not "127.0.0.1:80/loginx".
    return after && (after->isEmpty() || u"/?#:"_s.contains(after->front()));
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
