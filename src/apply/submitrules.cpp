#include "submitrules.h"

#include "asciidigit.h"
#include "mainpagerules.h"

SubmitVerdict submitVerdict(const TrialPageFacts &facts)
{
    if (facts.revisited)
        return SubmitVerdict::Revisited;
    if (facts.alreadySubmitted)
        return SubmitVerdict::AlreadySubmitted;
    if (showsDailyLimit(facts.body))
        return SubmitVerdict::DailyLimit;
    if (facts.hasAnswerField && (!facts.answerWritten || facts.answerWritten->isEmpty()))
        return SubmitVerdict::AwaitAnswer;
    return SubmitVerdict::Submit;
}

QString trialIdOfAddress(QStringView address, QStringView trialHost)
{
    QString marker = trialHost.toString();
    marker += u"/item.htm?id=";
    const qsizetype at = address.indexOf(marker);
    if (trialHost.isEmpty() || at < 0)
        return {};
    const QStringView rest = address.sliced(at + marker.size());
    return rest.first(Text::leadingAsciiDigits(rest)).toString();
}
