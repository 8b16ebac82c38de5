#pragma once

#include <QString>

// One trial offer as cut from a category list page. Every field keeps the page's own text: the id
// in decimal digits, the name as markup, and price, units offered and applicants so far as shown.
struct TrialEntry
{
    QString id;
    QString name;
    QString price;
    QString units;
    QString applicants;

    friend bool operator==(const TrialEntry &, const TrialEntry &) = default;
};
