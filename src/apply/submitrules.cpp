#include "submitrules.h"

#include "asciidigit.h"
#include "documentsnapshot.h"
#include "mainpagerules.h"
#include "serviceaddress.h"
#include "settings.h"
#include "shownpage.h"

SubmitVerdict submitVerdict(const TrialPageFacts &facts)
{
    if (facts.revisited)
        return SubmitVerdict::Revisited;
    if (facts.alreadySubmitted)
        return SubmitVerdict::AlreadySubmitted;
    // Tested before the question and the answer field, so a page that reports the limit gives
    // DailyLimit even when its answer is also missing.
    if (showsDailyLimit(facts.body))
        return SubmitVerdict::DailyLimit;
    if (facts.asksQuestion && !facts.hasAnswerField)
        return SubmitVerdict::NoAnswerField;
    if (facts.asksQuestion && facts.questionUnreadable)
        return SubmitVerdict::QuestionUnreadable;
    // An unset answer and an empty one both wait, and a page with a field waits even when
    // asksQuestion is false.
    if (facts.hasAnswerField && (!facts.answerWritten || facts.answerWritten->isEmpty()))
        return SubmitVerdict::AwaitAnswer;
    if (facts.submitLinks == 0)
        return SubmitVerdict::NoSubmitLink;
    return SubmitVerdict::Submit;
}

std::optional<TrialPageFacts> shownTrialFacts(const ShownPage &page, const TrialVisit &visit,
                                              const DocumentSnapshot *document,
                                              bool alreadySubmitted)
{
    if (!document || visit.trialId.isEmpty() || page.kind != ShownPage::Kind::Trial
        || page.trialId != visit.trialId)
        return std::nullopt;
    TrialPageFacts facts;
    // This is a view into the document's markup, so the facts must not outlive the snapshot.
    facts.body = document->bodyInnerHtml();
    facts.revisited = visit.revisited;
    facts.asksQuestion = trialPageAsksQuestion(facts.body);
    facts.questionUnreadable = visit.questionUnreadable;
    facts.hasAnswerField = document->hasInput(TrialPage::AnswerField);
    facts.answerWritten = visit.answerWritten;
    facts.submitLinks = document->anchorCount(TrialPage::SubmitHref);
    facts.alreadySubmitted = alreadySubmitted;
    return facts;
}

namespace {

constexpr QStringView trialItemPath = u"/item.htm?id=";

} // namespace

QString trialItemAddress(const Settings &settings, QStringView id)
{
    return settings.address(settings.TrialHost, trialItemPath).append(id);
}

QString trialIdOfAddress(QStringView address, QStringView trialHost)
{
    const std::optional<QStringView> rest = addressAfter(address, trialHost, trialItemPath);
    if (trialHost.isEmpty() || !rest)
        return {};
    return rest->first(Text::leadingAsciiDigits(*rest)).toString();
}
