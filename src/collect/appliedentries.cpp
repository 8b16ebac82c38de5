#include "appliedentries.h"

#include "appliedpagerules.h"
#include "asciidigit.h"

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Text::isAsciiDigit;

// Where a sentence ends inside a text.
constexpr QStringView sentenceEnds = u"。！？；，!?;,";

struct Tag
{
    qsizetype start = 0;
    qsizetype end = 0; // after its ">"
    QString name; // lower case; empty for a comment, a declaration or a stray end tag
    bool closing = false;
    bool opens = false; // a start tag of an element that holds what follows
};

// Elements that hold nothing and have no end tag.
constexpr QStringView voidElements[] = {
    u"area",  u"base", u"br",   u"col",   u"embed",  u"hr",    u"img",
    u"input", u"link", u"meta", u"param", u"source", u"track", u"wbr",
};

// Elements inside a line of text: they cut no sentence ("请于 <b>2027-01-20</b> 前领取").
constexpr QStringView inlineElements[] = {
    u"b",     u"strong", u"em",  u"i",    u"u",     u"font", u"span",
    u"small", u"big",    u"sub", u"sup",  u"label", u"abbr", u"code",
    u"s",     u"del",    u"ins", u"mark", u"q",     u"cite", u"nobr",
};

bool isOneOf(QStringView name, const auto &names)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool isVoidElement(QStringView name)
{
    return isOneOf(name, voidElements);
}

bool isInline(QStringView name)
{
    return name.isEmpty() || isOneOf(name, inlineElements);
}

bool isNameLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isAsciiDigit(c);
}

qsizetype afterOrEnd(QStringView page, qsizetype found, qsizetype length)
{
    return found < 0 ? page.size() : found + length;
}

// The tag that begins at `at`, where the page has a "<"; nullopt where that "<" is text.
std::optional<Tag> tagAt(QStringView page, qsizetype at)
{
    Tag tag;
    tag.start = at;
    const QStringView rest = page.sliced(at);
    if (rest.startsWith(u"<!--")) {
        tag.end = afterOrEnd(page, page.indexOf(u"-->", at + 4), 3);
        return tag;
    }
    if (rest.size() < 2)
        return std::nullopt;
    const QChar next = rest[1];
    if (next == u'!' || next == u'?') {
        tag.end = afterOrEnd(page, page.indexOf(u'>', at), 1);
        return tag;
    }
    tag.closing = next == u'/';
    qsizetype from = at + (tag.closing ? 2 : 1);
    qsizetype nameEnd = from;
    while (nameEnd < page.size() && isNameLetter(page[nameEnd]))
        ++nameEnd;
    if (nameEnd == from || !(page[from].isLetter())) {
        if (!tag.closing)
            return std::nullopt;
        tag.end = afterOrEnd(page, page.indexOf(u'>', at), 1);
        return tag;
    }
    tag.name = page.sliced(from, nameEnd - from).toString().toLower();
    // A quoted attribute value may hold ">"; a quote elsewhere (alt=it's) is a letter.
    qsizetype i = nameEnd;
    bool valueNext = false;
    while (i < page.size() && page[i] != u'>') {
        const QChar c = page[i];
        if (valueNext && (c == u'"' || c == u'\'')) {
            const qsizetype close = page.indexOf(c, i + 1);
            i = close < 0 ? page.size() : close + 1;
            valueNext = false;
            continue;
        }
        if (c == u'=')
            valueNext = true;
        else if (!c.isSpace())
            valueNext = false;
        ++i;
    }
    tag.end = qMin(i + 1, page.size());
    const bool selfClosed = i > nameEnd && i < page.size() && page[i - 1] == u'/';
    tag.opens = !tag.closing && !selfClosed && !isVoidElement(tag.name);
    return tag;
}

// Walks the markup from `from` to `to`: each run of text to `onText` (as written, entities and
// all), each tag to `onTag`, which ends the walk by returning false. Scripts and styles are
// passed over whole.
void walkMarkup(QStringView page, qsizetype from, qsizetype to,
                const std::function<void(QStringView)> &onText,
                const std::function<bool(const Tag &)> &onTag)
{
    qsizetype at = from;
    while (at < to) {
        qsizetype open = page.indexOf(u'<', at);
        if (open < 0 || open >= to)
            open = to;
        if (open > at)
            onText(page.sliced(at, open - at));
        if (open >= to)
            return;
        const std::optional<Tag> tag = tagAt(page, open);
        if (!tag) {
            onText(page.sliced(open, 1));
            at = open + 1;
            continue;
        }
        if (!onTag(*tag))
            return;
        at = tag->end;
        if (tag->opens && (tag->name == u"script" || tag->name == u"style")) {
            const qsizetype close = page.indexOf(u"</"_s + tag->name, at, Qt::CaseInsensitive);
            at = close < 0 ? to : close;
        }
    }
}

int depthChange(const Tag &tag)
{
    if (tag.opens)
        return 1;
    return tag.closing && !tag.name.isEmpty() && !isVoidElement(tag.name) ? -1 : 0;
}

// The lowest depth the markup from `from` to `to` reaches, counted from 0 at `from`.
int lowestDepth(QStringView page, qsizetype from, qsizetype to)
{
    int depth = 0;
    int lowest = 0;
    walkMarkup(
        page, from, to, [](QStringView) {},
        [&](const Tag &tag) {
            depth += depthChange(tag);
            lowest = qMin(lowest, depth);
            return true;
        });
    return lowest;
}

// Where the markup from `from` first closes below `depth` (counted from 0 at `from`): the start
// of the tag that does so, or `to`.
qsizetype whereDepthFallsBelow(QStringView page, qsizetype from, qsizetype to, int depth)
{
    qsizetype end = to;
    int current = 0;
    walkMarkup(
        page, from, to, [](QStringView) {},
        [&](const Tag &tag) {
            current += depthChange(tag);
            if (current < depth) {
                end = tag.start;
                return false;
            }
            return true;
        });
    return end;
}

QString decodedText(QStringView raw)
{
    if (!raw.contains(u'&'))
        return raw.toString();
    QString text;
    text.reserve(raw.size());
    // The longest entity read, "&#x10FFFF;", and its ";" are this close to its "&".
    constexpr qsizetype entityReach = 10;
    for (qsizetype at = 0; at < raw.size(); ++at) {
        const qsizetype inReach = raw[at] == u'&'
            ? raw.sliced(at, qMin(entityReach, raw.size() - at)).indexOf(u';')
            : -1;
        if (inReach < 0) {
            text += raw[at];
            continue;
        }
        const qsizetype semicolon = at + inReach;
        const QStringView entity = raw.sliced(at + 1, semicolon - at - 1);
        std::optional<char32_t> decoded;
        if (entity == u"nbsp")
            decoded = U' ';
        else if (entity == u"amp")
            decoded = U'&';
        else if (entity == u"lt")
            decoded = U'<';
        else if (entity == u"gt")
            decoded = U'>';
        else if (entity == u"quot")
            decoded = U'"';
        else if (entity == u"apos")
            decoded = U'\'';
        else if (entity.startsWith(u'#')) {
            bool ok = false;
            const bool hex = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X');
            const uint code = entity.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                decoded = char32_t(code);
        }
        if (!decoded) {
            text += raw[at];
            continue;
        }
        text += QString::fromUcs4(&*decoded, 1);
        at = semicolon;
    }
    return text;
}

// The depth, counted from 0 at `linkStart`, at which the block that holds an entry begun there
// closes, read from the markup before it: the block is what opened since the last text before
// the link (a heading, a list's header row), so it closes where the markup has closed all that
// again. At least the element that holds the link itself.
int blockDepthBefore(QStringView page, qsizetype linkStart)
{
    // The block opens among the tags right before its first link: this far back is plenty.
    constexpr qsizetype lookBack = 4096;
    const qsizetype window = page.indexOf(u'<', qMax<qsizetype>(0, linkStart - lookBack));
    int depth = 0;
    int lowest = 0;
    walkMarkup(
        page, window < 0 ? linkStart : qMin(window, linkStart), linkStart,
        [&](QStringView text) {
            if (!decodedText(text).trimmed().isEmpty()) {
                depth = 0;
                lowest = 0;
            }
        },
        [&](const Tag &tag) {
            depth += depthChange(tag);
            lowest = qMin(lowest, depth);
            return true;
        });
    return qMin(lowest - depth, -1);
}

void appendSentences(QStringList &sentences, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !sentenceEnds.contains(text[at]))
            continue;
        const QString sentence = text.sliced(from, at - from).toString().simplified();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        from = at + 1;
    }
}

struct EntryText
{
    QString name;
    QStringList sentences; // in the order of the page, the name's left out
};

// The text of one entry from `from` to `to`; the first link among `nameLinks` (the starts of the
// trial's own link tags) that shows a text gives the name.
EntryText readEntry(QStringView page, qsizetype from, qsizetype to,
                    const QList<qsizetype> &nameLinks)
{
    EntryText entry;
    QString line;
    QString name;
    bool inName = false;
    const auto endLine = [&] {
        appendSentences(entry.sentences, line);
        line.clear();
    };
    walkMarkup(
        page, from, to, [&](QStringView text) { (inName ? name : line) += decodedText(text); },
        [&](const Tag &tag) {
            if (inName) {
                if (tag.closing && tag.name == u"a") {
                    inName = false;
                    entry.name = name.simplified();
                    name.clear();
                }
                return true;
            }
            const bool link = tag.name == u"a";
            if (link && !tag.closing && entry.name.isEmpty() && nameLinks.contains(tag.start)) {
                endLine();
                inName = true;
                return true;
            }
            if (link || !isInline(tag.name))
                endLine();
            return true;
        });
    if (inName)
        entry.name = name.simplified();
    endLine();
    return entry;
}

// The start of the tag whose attribute holds the marker found at `at`; `at` itself where the
// marker stands in the text.
qsizetype linkTagStart(QStringView page, qsizetype at)
{
    // A tag is short: the search looks back no further than this.
    constexpr qsizetype tagReach = 2048;
    const qsizetype from = qMax<qsizetype>(0, at - tagReach);
    const QStringView before = page.sliced(from, at - from);
    const qsizetype open = before.lastIndexOf(u'<');
    if (open < 0 || before.sliced(open).contains(u'>'))
        return at;
    return from + open;
}

struct Entry
{
    QString id;
    qsizetype start = 0;
    qsizetype end = 0;
    QList<qsizetype> linkTags; // where the tags of the trial's links in the entry begin
};

// The entries of the page: one from each link to the next trial's link.
QList<Entry> cutEntries(QStringView page, QStringView trialHost)
{
    QList<Entry> entries;
    for (const AppliedTrialLink &link : appliedTrialLinks(page, trialHost)) {
        const qsizetype tagStart = linkTagStart(page, link.at);
        if (entries.isEmpty() || entries.constLast().id != link.id) {
            if (!entries.isEmpty())
                entries.last().end = tagStart;
            entries.append({link.id, tagStart, page.size(), {}});
        }
        entries.last().linkTags.append(tagStart);
    }
    return entries;
}

// The last entry closes this far at most after its link, whatever its markup says: the rest of
// the page is never one trial's.
constexpr qsizetype lastEntryReach = 6000;

} // namespace

AppliedEntries cutAppliedEntries(QStringView page, QStringView trialHost,
                                 std::optional<int> knownEntryDepth)
{
    AppliedEntries cut;
    QList<Entry> entries = cutEntries(page, trialHost);
    if (entries.isEmpty())
        return cut;

    Entry &last = entries.last();
    const qsizetype reach = qMin(page.size(), last.start + lastEntryReach);
    if (entries.size() >= 2) {
        const Entry &before = entries.at(entries.size() - 2);
        cut.entryDepth = lowestDepth(page, before.start, last.start);
        // Counted from the entry before, whose walk to the last one never fell below it.
        last.end = whereDepthFallsBelow(page, before.start, reach, *cut.entryDepth);
    } else if (knownEntryDepth) {
        last.end = whereDepthFallsBelow(page, last.start, reach, *knownEntryDepth);
    } else {
        last.end
            = whereDepthFallsBelow(page, last.start, reach, blockDepthBefore(page, last.start) + 1);
    }

    cut.entries.reserve(entries.size());
    for (const Entry &entry : std::as_const(entries)) {
        EntryText text = readEntry(page, entry.start, entry.end, entry.linkTags);
        cut.entries.append({entry.id, std::move(text.name), std::move(text.sentences)});
    }
    return cut;
}
