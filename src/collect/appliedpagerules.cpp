#include "appliedpagerules.h"

#include "leadingnumber.h"
#include "textpos.h"

#include <QStringTokenizer>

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

// Takes the ids that follow `marker` in `text` into `taken`, and returns what is left of `text`
// after the last skip.
QStringView takeLinkedIds(QStringView text, QStringView marker, QStringView appliedIds,
                          QStringList &taken)
{
    for (int link = 0; link < linksPerForm; ++link) {
        const qsizetype p = Text::positionOf(text, marker);
        if (p == 0)
            break; // the text is unchanged, so the remaining searches would find nothing either
        const QString id = NumberText(LeadingNumber(Text::fromPosition(text, p + marker.size())));
        // The entry is a blank and the id: ids of fewer than four digits (and "0", where no number
        // follows the marker) are not trial ids.
        const bool longEnough = id.size() + 1 > 4;
        if (longEnough && !containsAppliedId(appliedIds, id) && !taken.contains(id))
            taken.append(id);
        text = Text::fromPosition(text, p + linkBlockSkip);
    }
    return text;
}

// The page in lower case, exactly as QString::toLower writes it, but quicker for the usual page of
// ASCII markup and Chinese text: ASCII letters are lowered here, and the general conversion, which
// looks up every character in the Unicode tables, is left to pages holding any other character
// that has a lower case (U+0130 is the one whose lower case is two characters long).
QString lowered(QStringView page)
{
    QString text(page.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar c : page) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *out++ = u >= u'A' && u <= u'Z' ? QChar(u + (u'a' - u'A')) : c;
            continue;
        }
        if (c.isSurrogate() || c.toLower() != c || u == 0x130)
            return page.toString().toLower();
        *out++ = c;
    }
    return text;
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

QString linkMarker(QStringView trialHost, QStringView path)
{
    QString marker = trialHost.toString();
    marker += path;
    return marker;
}

} // namespace

QString appliedPageAddress(QStringView trialHost, int page)
{
    QString address = QStringLiteral("http://");
    address += trialHost;
    address += u"/item/my_try_item.htm?&type=2&area=1&page=";
    address += NumberText(page);
    return address;
}

AppliedPageRead readAppliedPage(QStringView page, QStringView trialHost, QStringView appliedIds)
{
    AppliedPageRead read;
    const QString text = lowered(page);
    const QStringView left
        = takeLinkedIds(text, linkMarker(trialHost, detailLinkPath), appliedIds, read.newIds);
    takeLinkedIds(text, linkMarker(trialHost, itemLinkPath), appliedIds, read.newIds);
    // The page-jump box ("到第 … 页") shows on every page; only the last lacks the next-page link.
    read.lastPage = holds(left, u"到第") && !holds(left, u"下一页");
    return read;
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
