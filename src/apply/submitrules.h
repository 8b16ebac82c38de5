#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class DocumentSnapshot;
struct Settings;
struct ShownPage;

// What a trial's item page holds for the application: its answer field and its two passes of
// links, the first opening the application, the second submitting it.
namespace TrialPage {
inline const QString AnswerField = QStringLiteral("J_AnswerInput");
inline const QString OpenHref = QStringLiteral("javascript:void(0)");
inline const QString SubmitHref = QStringLiteral("javascript:void(0);");
} // namespace TrialPage

// The trial page the main browser shows, as the click that submits its application sees it.
struct TrialPageFacts
{
    QStringView body; // the inner markup of the document's body; empty with no document
    bool revisited = false; // reached through the history or by reloading, not opened anew
    bool asksQuestion = false; // the trial asks a question rather than for a report
    bool questionUnreadable = false; // its question's keyword could not be read off the page
    bool hasAnswerField = false; // the page has the answer field
    qsizetype submitLinks = 0; // the links that submit the application
    std::optional<QString> answerWritten; // what the program wrote into that field, if anything
    // this trial's submit was clicked in this run (and the service did not ask to try it later)
    bool alreadySubmitted = false;
};

// Whether the submitting click may be made now, and if not, why.
enum class SubmitVerdict {
    Submit, // the answer is in place, or the page asks for none
    AwaitAnswer, // the page has an answer field and no answer has been written into it yet
    QuestionUnreadable, // the page asks a question whose keyword cannot be read: no answer comes
    NoAnswerField, // the page asks a question and has nowhere to write its answer
    NoSubmitLink, // the page holds no link that submits the application
    Revisited, // a page shown again is never submitted: it was handled when it was opened
    AlreadySubmitted, // its submit was clicked in this run: an application goes out once
    DailyLimit, // the page says that today's applications are used up
};

// An application goes out only complete and only once: never from a page shown again, never
// twice for one trial, never from a page that reports the daily limit, never while the page's
// answer field is still empty, and never for a question that has no field for its answer.
SubmitVerdict submitVerdict(const TrialPageFacts &facts);

// The page the main browser shows, as far as applying for a trial goes. A load that ends begins
// a new one.
struct TrialVisit
{
    QString trialId; // empty when the page is no trial item page
    bool revisited = false; // reached through the history or by reloading
    bool questionUnreadable = false; // the page asks a question whose keyword could not be read
    std::optional<QString> answerWritten; // what was written into its answer field
};

// The facts about the trial page shown (`page`, with `document`), when it is the trial page of
// `visit`; nothing while another page (or none) is shown. `alreadySubmitted`: the trial's submit
// was clicked in this run, and nothing may submit it again (TrialOutcome::maySendAgain).
std::optional<TrialPageFacts> shownTrialFacts(const ShownPage &page, const TrialVisit &visit,
                                              const DocumentSnapshot *document,
                                              bool alreadySubmitted);

// The address of a trial's item page: the settings' scheme, the trial host, "/item.htm?id=" and
// the id.
QString trialItemAddress(const Settings &settings, QStringView id);

// The trial id of a trial item page's address (http or https, the trial host, "/item.htm?id=" and
// the id), or the empty text when the address is no trial item page or carries no id.
QString trialIdOfAddress(QStringView address, QStringView trialHost);
