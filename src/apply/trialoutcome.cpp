#include "trialoutcome.h"

using namespace Qt::StringLiterals;

QString TrialOutcome::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Submitted:
        return u"submitted"_s;
    case Kind::NotSent:
        return u"not-sent"_s;
    case Kind::NotReached:
        return u"not-reached"_s;
    }
    return {};
}

QString TrialOutcome::causeName(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::NoAnswer:
        return u"no-answer"_s;
    case Cause::NoAnswerField:
        return u"no-answer-field"_s;
    case Cause::LoginEnded:
        return u"login-ended"_s;
    case Cause::OtherPage:
        return u"other-page"_s;
    case Cause::LoadFailed:
        return u"load-failed"_s;
    case Cause::StillLoading:
        return u"still-loading"_s;
    case Cause::NotOpened:
        return u"not-opened"_s;
    case Cause::NoSubmitLink:
        return u"no-submit-link"_s;
    case Cause::DailyLimit:
        return u"daily-limit"_s;
    }
    return {};
}
