/*
 * Maps a shown page or a submit verdict to the outcome to record; neither switch has a default, so
 * compilers can warn of an unhandled enumerator.
 */
#include "outcomerules.h"

using Cause = TrialOutcome::Cause;

TrialOutcome outcomeOfShownPage(const ShownPage &page)
{
    switch (page.kind) {
    case ShownPage::Kind::Login:
        return TrialOutcome::notSent(Cause::LoginEnded);
    case ShownPage::Kind::Other:
        return TrialOutcome::notSent(Cause::OtherPage, page.detail);
    case ShownPage::Kind::LoadFailed:
        return TrialOutcome::notSent(Cause::LoadFailed, page.detail);
    case ShownPage::Kind::Loading:
        return TrialOutcome::notSent(Cause::StillLoading);
    // Being a trial page is no failure by itself: outcomeOfReply() comes here when the page after
    // the submit belongs to another trial.
    case ShownPage::Kind::Trial:
        break;
    }
    return TrialOutcome::notSent(Cause::NotShownAnew);
}

std::optional<TrialOutcome> outcomeOfVerdict(SubmitVerdict verdict)
{
    switch (verdict) {
    case SubmitVerdict::Submit:
    case SubmitVerdict::AlreadySubmitted:
        return std::nullopt;
    case SubmitVerdict::AwaitAnswer:
        return TrialOutcome::notSent(Cause::NoAnswer);
    case SubmitVerdict::QuestionUnreadable:
        return TrialOutcome::notSent(Cause::QuestionUnreadable);
    case SubmitVerdict::NoAnswerField:
        return TrialOutcome::notSent(Cause::NoAnswerField);
    case SubmitVerdict::NoSubmitLink:
        return TrialOutcome::notSent(Cause::NoSubmitLink);
    case SubmitVerdict::Revisited:
        return TrialOutcome::notSent(Cause::NotShownAnew);
    // The one verdict here that yields notReached() instead of notSent().
    case SubmitVerdict::DailyLimit:
        return TrialOutcome::notReached(Cause::DailyLimit);
    }
    // Each case above returns, so only a value outside them gets here, and pageComplete() then
    // records nothing.
    return std::nullopt;
}
