#pragma once

#include "trialentry.h"

#include <QList>
#include <QString>

// The pages and rows the benchmarks work on, all made from the demo service's own catalogue and
// page templates with a fixed seed, so that every run measures the same texts.
namespace PageFixtures {

// The trial-centre host the pages link to (what the settings' TrialHost would be).
QString trialHost();

// The page text (see DocumentSnapshot::pageText) of a category list page as its script leaves it,
// showing `offers` offers inside the page's usual header, navigation, styles and footer.
QString listPageText(int offers);

// An applied-trials page of about `bytes` UTF-8 bytes: the service's page with as many rows as
// it takes.
QString appliedPage(qsizetype bytes);

// A trial page that keeps changing, as trial pages with a countdown do: the applied-trials page of
// about `bytes` UTF-8 bytes with a countdown whose script changes its one text node every
// `tickMs` milliseconds. From its load event the page requests `loadReportPath` (relative to its
// own address), so that its server sees when it has loaded.
QString tickingPage(qsizetype bytes, int tickMs, const QString &loadReportPath);

// `count` trials as a list page would yield them, every id different.
QList<TrialEntry> trialEntries(int count);

// The applied-trials text (" id  id2 ") of `count` ids that no list page shows.
QString appliedIdsText(int count);

} // namespace PageFixtures
