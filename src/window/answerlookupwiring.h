#pragma once

#include "journal.h"
#include "questionlookup.h"

#include <QObject>

#include <functional>

class Browser;
class MainBrowserPage;
class QLineEdit;
struct MainPageActions;

// A trial's question answered from the shop's own item page, wired to the window: the main
// browser's page rules name the question's keyword and the shop page (start), the change of Text2
// opens that page in the hidden shop browser WebBrowser2, its page gives the value after the
// keyword into Text3, and the change of Text3 writes it into the trial page whose question it
// answers.
class AnswerLookupWiring : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QLineEdit *shopAddress = nullptr; // Text2
        QLineEdit *answer = nullptr; // Text3
        Browser *shopBrowser = nullptr; // WebBrowser2
        MainBrowserPage *page = nullptr; // what the main browser shows
        Journal journal;
        // The answer was written into the trial page: the work reads the page again.
        std::function<void()> answerWritten;
    };

    explicit AnswerLookupWiring(Parts parts, QObject *parent = nullptr);

    const QuestionLookup &lookup() const { return m_lookup; }

    // A trial page read starts its own answer lookup or ends the one under way: no keyword or
    // answer of one trial serves another.
    void start(const MainPageActions &actions);

private:
    void Text2_Change();
    void WebBrowser2_DocumentComplete();
    void Text3_Change();

    // Sets a trigger box; a value equal to the current one runs its step again, so two trials in
    // a row on the same shop item (or with the same answer) still get their answer.
    static void setTriggerText(QLineEdit *box, const QString &text);

    const Parts m_parts;
    QuestionLookup m_lookup;
};
