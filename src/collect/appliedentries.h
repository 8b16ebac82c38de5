#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// One trial's entry on an applied-trials page, as text.
struct AppliedEntry
{
    QString id;
    QString name; // the text of the first of the trial's links that shows one; empty when none does
    // The rest of the entry's text in sentences, in the page's order: cut where the markup begins
    // a block, a cell or a link, and at "。！？；，" and their ASCII forms; entities read, blanks
    // collapsed. Markup inside a line ("请于 <b>2027-01-20</b> 前领取") cuts nothing.
    QStringList sentences;

    friend bool operator==(const AppliedEntry &, const AppliedEntry &) = default;
};

struct AppliedEntries
{
    QList<AppliedEntry> entries; // in the order of the page; a trial may have more than one
    // How far the markup closes, counted from an entry's link, before the next entry begins: a
    // depth of 0 or less, given when the page has two entries or more.
    std::optional<int> entryDepth;
};

// Cuts an applied-trials page into the entries of the trials it links to (the links of
// appliedTrialLinks): each from its trial's link to the next trial's link. The last entry ends
// where the list that holds the entries closes, so that the notes and footer below the list are
// no trial's: where the markup closes further than between the two entries before it; on a page of
// one entry, further than `knownEntryDepth` (learned from another page of the same service), or,
// without it, where the markup has closed what it opened since the last text before the entry
// (the block that holds the entry, below a heading or a list's header row). It never runs on more
// than a few thousand characters.
AppliedEntries cutAppliedEntries(QStringView page, QStringView trialHost,
                                 std::optional<int> knownEntryDepth);
