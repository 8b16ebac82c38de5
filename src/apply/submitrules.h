#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The trial page the main browser shows, as the click that submits its application sees it.
struct TrialPageFacts
{
    QStringView body; // the inner markup of the document's body; empty with no document
    bool revisited = false; // reached through the history or by reloading, not opened anew
    bool hasAnswerField = false; // the page has the answer field
    std::optional<QString> answerWritten; // what the program wrote into that field, if anything
    bool alreadySubmitted = false; // this trial's application went out earlier in this run
};

// Whether the submitting click may be made now, and if not, why.
enum class SubmitVerdict {
    Submit, // the answer is in place, or the page asks for none
    AwaitAnswer, // the page has an answer field and no answer has been written into it yet
    Revisited, // a page shown again is never submitted: it was handled when it was opened
    AlreadySubmitted, // an application goes out once per trial and run
    DailyLimit, // the page says that today's applications are used up
};

// An application goes out only complete and only once: never from a page shown again, never
// twice for one trial, never from a page that reports the daily limit, and never while the
// page's answer field is still empty.
SubmitVerdict submitVerdict(const TrialPageFacts &facts);

// The trial id of a trial item page's address ("http://" + trial host + "/item.htm?id=" + id),
// or the empty text when the address is no trial item page or carries no id.
QString trialIdOfAddress(QStringView address, QStringView trialHost);
