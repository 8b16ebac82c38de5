#include "submitrules.h"

#include "asciidigit.h"
#include "mainpagerules.h"
#include "settings.h"

SubmitVerdict submitVerdict(const TrialPageFacts &facts)
{
    if (facts.revisited)
        return SubmitVerdict::Revisited;
    if (facts.alreadySubmitted)
        return SubmitVerdict::AlreadySubmitted;
    if (showsDailyLimit(facts.body))
        return SubmitVerdict::DailyLimit;
    if (facts.asksQuestion && !facts.hasAnswerField)
        return SubmitVerdict::NoAnswerField;
    if (facts.hasAnswerField && (!facts.answerWritten || facts.answerWritten->isEmpty()))
        return SubmitVerdict::AwaitAnswer;
    if (facts.submitLinks == 0)
        return SubmitVerdict::NoSubmitLink;
    return SubmitVerdict::Submit;
}

namespace {

constexpr QStringView trialItemPath = u"/item.htm?id=";

} // namespace

QString trialItemAddress(QStringView trialHost, QStringView id)
{
    return Settings::address(trialHost, trialItemPath).append(id);
}

QString trialIdOfAddress(QStringView address, QStringView trialHost)
{
    QString marker = trialHost.toString();
    marker += trialItemPath;
    const qsizetype at = address.indexOf(marker);
    if (trialHost.isEmpty() || at < 0)
        return {};
    const QStringView rest = address.sliced(at + marker.size());
    return rest.first(Text::leadingAsciiDigits(rest)).toString();
}
