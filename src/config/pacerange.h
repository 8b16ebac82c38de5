#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The range the batch's pace is drawn from, anew for every gap between one trial settled and the
// next one opened: from minMs to maxMs, both included. The user gives it in whole seconds.
struct PaceRange
{
    int minMs = 4000;
    int maxMs = 4000;

    // The middle of the range, at which the time a batch has left is estimated.
    qint64 meanMs() const { return (qint64(minMs) + maxMs) / 2; }

    friend bool operator==(const PaceRange &, const PaceRange &) = default;
};

// The longest pace a user may give, in seconds: a day.
inline constexpr int longestPaceSeconds = 86400;

// Reads "MIN-MAX" in whole seconds ("5-10"; blanks around the numbers are allowed, a single
// number is not): nothing, with one line in `error`, when it is malformed, when MIN is below 1 or
// above MAX, or when MAX is beyond longestPaceSeconds.
std::optional<PaceRange> parsePaceRange(QStringView text, QString *error);

// How the range reads to the user: "4 秒" for a single value, "5–10 秒" for a range; a part of a
// second (a test's pace) in decimals.
QString paceRangeText(const PaceRange &range);

// One choice of the list menu's 申请节奏 submenu.
struct PaceChoice
{
    QString text;
    PaceRange range;

    friend bool operator==(const PaceChoice &, const PaceChoice &) = default;
};

// The submenu's choices: the default pace `standard` ("4 秒（默认）"), then 5–10 s, 10–30 s and
// 30–60 s; a `current` range that is none of them (given at start) comes last, by its own text.
QList<PaceChoice> paceChoices(const PaceRange &standard, const PaceRange &current);
