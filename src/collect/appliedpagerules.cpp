#include "appliedpagerules.h"

#include "leadingnumber.h"
#include "lowercase.h"
#include "serviceaddress.h"
#include "settings.h"

#include <QStringTokenizer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView detailLinkPath = u"/item/item_detail.htm?item_id=";
constexpr QStringView itemLinkPath = u"/item.htm?id=";
// Links of one form read from a page.
constexpr int linksPerForm = 30;
// After a link, the next search starts this many characters after the start of its marker: the
// rest of that trial's block repeats its link.
constexpr qsizetype linkBlockSkip = 900;

auto appliedEntries(QStringView appliedIds)
{
    return QStringTokenizer {appliedIds, u' ', Qt::SkipEmptyParts};
}

// The rules read the page lowered by Text::lowerKeepingPositions, which keeps every position. The
// lowered page is never built: the searches below compare the page's characters in lower case
// where they look.

bool readsLowered(QStringView page, qsizetype at, QStringView what)
{
    for (qsizetype i = 0; i < what.size(); ++i) {
        if (Text::loweredAt(page, at + i) != what[i].unicode())
            return false;
    }
    return true;
}

// A link marker, and the character it is looked for by: its "?", which is rare in a page and
// the lower case of no other character, so that every place where the lowered page reads the
// marker has that very character at that offset.
struct LinkMarker
{
    QString text;
    qsizetype anchorAt;
};

LinkMarker linkMarker(QStringView trialHost, QStringView path)
{
    return {addressMarker(trialHost, path), trialHost.size() + path.indexOf(u'?')};
}

// The index of the first place at or after `from` where the lowered page reads `marker`; -1 when
// there is none. Qt looks for one character many characters at a time, so the marker's anchor is
// looked for alone and the marker compared where it is found.
qsizetype indexOfMarker(QStringView page, qsizetype from, const LinkMarker &marker)
{
    const QChar anchor = marker.text.at(marker.anchorAt);
    for (qsizetype at = page.indexOf(anchor, from + marker.anchorAt); at >= 0;
         at = page.indexOf(anchor, at + 1)) {
        const qsizetype start = at - marker.anchorAt;
        if (start + marker.text.size() > page.size())
            break;
        if (readsLowered(page, start, marker.text))
            return start;
    }
    return -1;
}

// The id that the marker found at `at` links to: the number right after it, of at least four
// digits; empty when there is none.
QString linkedId(QStringView page, qsizetype at, const LinkMarker &marker)
{
    // Lowering changes no character a number is read from ("E" and "D" of an exponent are
    // read in either case), so the number is read from the page itself.
    const QString id = NumberText(LeadingNumber(page.sliced(at + marker.text.size())));
    // The entry is a blank and the id: ids of fewer than four digits (and "0", where no number
    // follows the marker) are not trial ids.
    return id.size() + 1 > 4 ? id : QString();
}

struct LinkedIds
{
    qsizetype leftAt = 0; // where what is left of the page after the last skip begins
    bool linkFound = false;
};

// Takes the ids that follow `marker` in the lowered page into `taken`.
LinkedIds takeLinkedIds(QStringView page, const LinkMarker &marker, QStringView appliedIds,
                        QStringList &taken)
{
    qsizetype from = 0;
    bool linkFound = false;
    for (int link = 0; link < linksPerForm; ++link) {
        const qsizetype at = indexOfMarker(page, from, marker);
        if (at < 0)
            break; // the rest is unchanged, so the remaining searches would find nothing either
        linkFound = true;
        const QString id = linkedId(page, at, marker);
        if (!id.isEmpty() && !containsAppliedId(appliedIds, id) && !taken.contains(id))
            taken.append(id);
        from = qMin(at + linkBlockSkip, page.size());
    }
    return {from, linkFound};
}

// Whether `text` holds `what`. Qt scans for one character many characters at a time, but for a
// short text of two or more one character at a time; so the first character is looked for alone
// and the rest compared where it is found.
bool holds(QStringView text, QStringView what)
{
    if (what.isEmpty())
        return true;
    for (qsizetype at = text.indexOf(what.front()); at >= 0;
         at = text.indexOf(what.front(), at + 1)) {
        if (text.sliced(at).startsWith(what))
            return true;
    }
    return false;
}

// The page-jump box and the next-page link sit at the bottom of an applied-trials page, below a
// table that makes up nearly all of it: the page's last characters are read first, and the rest
// only when they do not hold `what` (on the last page, which has no next-page link).
constexpr qsizetype pagerSpan = 4096;

bool holdsReadingTheEndFirst(QStringView text, QStringView what)
{
    const qsizetype tailStart = qMax<qsizetype>(0, text.size() - pagerSpan);
    if (holds(text.sliced(tailStart), what))
        return true;
    // An occurrence that begins before the last characters may end among them.
    return holds(text.first(qMin(text.size(), tailStart + what.size() - 1)), what);
}

} // namespace

QString appliedPageAddress(const Settings &settings, int page)
{
    return settings.address(settings.TrialHost, u"/item/my_try_item.htm?&type=2&area=1&page="_s)
        + NumberText(page);
}

AppliedPageRead readAppliedPage(QStringView page, QStringView trialHost, QStringView appliedIds)
{
    AppliedPageRead read;
    const LinkedIds detailLinks
        = takeLinkedIds(page, linkMarker(trialHost, detailLinkPath), appliedIds, read.newIds);
    const LinkedIds itemLinks
        = takeLinkedIds(page, linkMarker(trialHost, itemLinkPath), appliedIds, read.newIds);
    // The page-jump box ("到第 … 页") shows on every page; only the last lacks the next-page link.
    // Chinese characters have no case, and none is the lower case of another: the page itself
    // reads them where the lowered page does.
    const QStringView left = page.sliced(detailLinks.leftAt);
    read.lastPage
        = holdsReadingTheEndFirst(left, u"到第") && !holdsReadingTheEndFirst(left, u"下一页");
    read.recognised
        = detailLinks.linkFound || itemLinks.linkFound || holdsReadingTheEndFirst(page, u"到第");
    return read;
}

QList<AppliedTrialLink> appliedTrialLinks(QStringView page, QStringView trialHost)
{
    QList<AppliedTrialLink> links;
    for (const QStringView path : {detailLinkPath, itemLinkPath}) {
        const LinkMarker marker = linkMarker(trialHost, path);
        for (qsizetype at = indexOfMarker(page, 0, marker); at >= 0;
             at = indexOfMarker(page, at + 1, marker)) {
            if (const QString id = linkedId(page, at, marker); !id.isEmpty())
                links.append({at, id});
        }
    }
    std::sort(links.begin(), links.end(),
              [](const AppliedTrialLink &a, const AppliedTrialLink &b) { return a.at < b.at; });
    return links;
}

bool containsAppliedId(QStringView appliedIds, QStringView id)
{
    // The id is searched as a whole (a quick scan that skips ahead) rather than entry by entry,
    // and a place where it is found counts when blanks or the ends of the text surround it.
    if (id.isEmpty() || id.contains(u' '))
        return false;
    for (qsizetype at = appliedIds.indexOf(id); at >= 0; at = appliedIds.indexOf(id, at + 1)) {
        const qsizetype end = at + id.size();
        const bool startsEntry = at == 0 || appliedIds.at(at - 1) == u' ';
        const bool endsEntry = end == appliedIds.size() || appliedIds.at(end) == u' ';
        if (startsEntry && endsEntry)
            return true;
    }
    return false;
}

QString withAppliedIds(QStringView appliedIds, const QStringList &ids)
{
    QString text = appliedIds.toString();
    for (const QString &id : ids) {
        text += u' ';
        text += id;
        text += u' ';
    }
    return text;
}

QSet<QString> appliedIdSet(QStringView appliedIds)
{
    QSet<QString> ids;
    for (const QStringView entry : appliedEntries(appliedIds))
        ids.insert(entry.toString());
    return ids;
}

qsizetype appliedIdCount(QStringView appliedIds)
{
    qsizetype count = 0;
    for ([[maybe_unused]] const QStringView entry : appliedEntries(appliedIds))
        ++count;
    return count;
}
