#include "answerlookupwiring.h"

#include "browser.h"
#include "documentsnapshot.h"
#include "mainbrowserpage.h"
#include "mainpagerules.h"
#include "serviceaddress.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

AnswerLookupWiring::AnswerLookupWiring(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    connect(m_parts.shopBrowser, &Browser::documentComplete, this,
            &AnswerLookupWiring::WebBrowser2_DocumentComplete);
    connect(m_parts.shopAddress, &QLineEdit::textChanged, this, &AnswerLookupWiring::Text2_Change);
    connect(m_parts.answer, &QLineEdit::textChanged, this, &AnswerLookupWiring::Text3_Change);
}

void AnswerLookupWiring::start(const MainPageActions &actions)
{
    MainBrowserPage &page = *m_parts.page;
    if (actions.questionKey && actions.lookupAddress) {
        m_lookup.start(page.showsVisitedTrial() ? page.visit().trialId : QString(),
                       *actions.questionKey);
        m_parts.journal.write(u"answer-lookup"_s,
                              {{u"trial"_s, m_lookup.LookupTrialId()},
                               {u"keyword"_s, m_lookup.QuestionKey()},
                               {u"shop-page"_s, *actions.lookupAddress}});
        setTriggerText(m_parts.shopAddress, *actions.lookupAddress);
    } else if (actions.answer || actions.questionKey || actions.questionUnreadable) {
        m_lookup.forget();
    }
}

void AnswerLookupWiring::Text2_Change()
{
    const QString address = m_parts.shopAddress->text();
    if (addressAfterScheme(address))
        m_parts.shopBrowser->navigate(address);
}

void AnswerLookupWiring::WebBrowser2_DocumentComplete()
{
    // Only the shop page asked for last may answer: an older one still finishing would answer
    // the question of another trial.
    const DocumentSnapshot *document = m_parts.shopBrowser->document();
    if (!document || !m_parts.shopBrowser->documentReadSinceRequest())
        return;
    if (const std::optional<QString> answer = m_lookup.answer(document->bodyInnerHtml()))
        setTriggerText(m_parts.answer, *answer);
}

// The answer goes into the trial page whose question it answers; a trial page opened since keeps
// its own field, and an answer that comes too late for its trial is not written anywhere.
void AnswerLookupWiring::Text3_Change()
{
    if (!m_lookup.answers(m_parts.page->visit().trialId))
        return;
    m_parts.page->writeAnswer(m_parts.answer->text());
    m_parts.answerWritten();
}

void AnswerLookupWiring::setTriggerText(QLineEdit *box, const QString &text)
{
    if (box->text() == text)
        Q_EMIT box->textChanged(text);
    else
        box->setText(text);
}
