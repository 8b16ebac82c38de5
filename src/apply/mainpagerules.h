#pragma once

#include "settings.h"

#include <QString>
#include <QStringView>

#include <optional>

// What the main browser's page-loaded handler knows about the page that has just loaded.
struct MainPageInput
{
    QStringView body; // the inner markup of the document's body
    QStringView address; // the browser's current address
    QStringView caption; // the window caption as it stands
    bool loginSeen = false; // the personal centre was recognised earlier in this run
};

// What the handler does for that page. Fields left at their defaults ask for nothing.
struct MainPageActions
{
    bool stopBatch = false; // the daily application limit is reached: stop Timer3
    bool loggedIn = false; // the personal centre, shown after a login
    bool startScan = false; // login recognised for the first time: remember it and start Timer1
    std::optional<QString> caption; // the new window caption
    std::optional<QString> coinTotal; // the member centre's coin total, when the page shows it
    bool returnToTrialCentre = false; // navigate the main browser to the trial centre's home
    std::optional<QString> answer; // write into the answer field at once
    std::optional<QString> questionKey; // the new keyword of the trial's question
    bool questionUnreadable = false; // the trial asks a question whose keyword cannot be read
    std::optional<QString> lookupAddress; // the new lookup address (Text2), starting the lookup
    QString shownText; // the text to show in RichTextBox1
};

// The label a trial's item page shows in front of the trial's value: the mark of a trial page.
inline constexpr QStringView trialValueLabel = u"价值 :";

// Whether the page says that today's applications are used up.
bool showsDailyLimit(QStringView body);

// Whether a trial's item page asks a question to be answered, rather than for a report after
// the trial: it has the value label, and the report sentence is not in the part that follows.
bool trialPageAsksQuestion(QStringView body);

// Recognises the daily-limit text, the personal centre after a login, the member centre's coin
// total and a trial's item page, and says what to do about each. A page is known by its address
// over http and https alike; the shop page's address is built with the settings' scheme.
MainPageActions decideMainPage(const MainPageInput &input, const Settings &settings);

// The coin total that `text` begins with, in plain decimal notation: blanks, tabs and line feeds
// are ignored wherever they stand, then an optional sign, digits and at most one decimal point
// are read up to the first other character (a thousands comma ends the number). "0" when the text
// does not begin with a number.
QString coinTotalText(QStringView text);
