#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

struct Settings;

// The applied-trials text lists the ids of the trials the user has already applied for, each
// entry a blank, the id and a blank: " 12345678  23456789 ".

// The address of page `page` of the user's applied trials, with the settings' scheme.
QString appliedPageAddress(const Settings &settings, int page);

// What one applied-trials page adds.
struct AppliedPageRead
{
    QStringList newIds; // ids not yet in the applied-trials text, in the order found
    bool lastPage = false; // the page shows its page-jump box but no "next page" link
    // The text is an applied-trials page: it shows the page-jump box or links to trials. A failed
    // fetch (the empty text), a login page or a page without these marks is not.
    bool recognised = false;
};

// A page whose fetch brings no applied-trials page is fetched this many times in all before the
// scan goes on without it: one failed fetch must not cost the scan a page's ids.
inline constexpr int appliedPageTries = 3;
// This many pages in a row that still did not come after all their tries end the scan as its last
// page does, so that a scan whose pages fail, or which the service sends to its login page, still
// ends.
inline constexpr int appliedPagesMissingToEnd = 2;

// Reads the trial ids linked from one applied-trials page. `page` is the fetched text in any
// case, `trialHost` the lower-case host of the trial centre. Both link forms, the item-detail
// link and the item link, are read, however a link writes its scheme, each up to 30 times with a
// 900-character skip after every link found.
AppliedPageRead readAppliedPage(QStringView page, QStringView trialHost, QStringView appliedIds);

// A link to a trial on an applied-trials page, of either form.
struct AppliedTrialLink
{
    qsizetype at = 0; // where its marker begins in the page
    QString id;

    friend bool operator==(const AppliedTrialLink &, const AppliedTrialLink &) = default;
};

// Every link to a trial that the page holds, of both forms, in the order of the page: each place
// where readAppliedPage would read an id of at least four digits, without its skips and limits.
QList<AppliedTrialLink> appliedTrialLinks(QStringView page, QStringView trialHost);

// Whether `id` is one of the entries of the applied-trials text (the whole id, not a part).
bool containsAppliedId(QStringView appliedIds, QStringView id);

// The entries of the applied-trials text as a set of whole ids.
QSet<QString> appliedIdSet(QStringView appliedIds);

// The applied-trials text with one entry appended for each of `ids`.
QString withAppliedIds(QStringView appliedIds, const QStringList &ids);

// The number of entries in the applied-trials text.
qsizetype appliedIdCount(QStringView appliedIds);
