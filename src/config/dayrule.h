#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

// The standing rule of the day's work (今日一键申请), from the settings file's Day… keys: which
// categories the day collects, and which of their rows it applies for. Each key is optional; the
// rule left as it is collects every category and applies for the DefaultCount rows with the best
// chance.
struct DayRule
{
    static constexpr int DefaultCount = 20;

    // DayCategories: the categories' numbers (o_cat_id), in the order the captions were written,
    // each once.
    QList<int> categoryIds = allCategoryIds();
    // DayMinPrice: rows priced below it, or whose price could not be read, are left out.
    std::optional<double> minPrice;
    // DayMinUnits: rows that offer fewer trial units are left out.
    std::optional<int> minUnits;
    // DayMaxApplicants: rows that already have more applicants are left out.
    std::optional<int> maxApplicants;
    // DayWords: when there are any, only rows whose name holds one of them are kept.
    QStringList words;
    // DaySkipWords: rows whose name holds one of them are left out.
    QStringList skipWords;
    // DayCount: how many of the rows left are applied for, those with the best chance.
    int count = DefaultCount;

    // The keys of the settings file, in the order above.
    static QStringList keys();
    // Reads the value of `key`, one of keys(), from the settings file: the captions and words are
    // separated as in the list's word popups (tickWords), the amount read as its price popup
    // reads it (tickAmount), a number is plain ASCII digits. False, with one line in `why`, for a
    // value that is none of these: an unknown caption, no caption, an amount or number it cannot
    // read, a count or least number of units below 1.
    bool read(QStringView key, QStringView value, QString *why);

    static QList<int> allCategoryIds();

    friend bool operator==(const DayRule &, const DayRule &) = default;
};
