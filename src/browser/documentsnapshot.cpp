/*
 * Holds a loaded page as one serialised text with a list of its elements, and answers the page
 * rules' questions from these two. fromHtml takes both from OldFormSerializer; each element marks
 * its inner markup by offsets into the text, so text and list must stay together. innerHtml and
 * bodyInnerHtml return views without copying, valid only while the snapshot's markup lives
 * unchanged.
 */
#include "documentsnapshot.h"

#include "oldformserializer.h"

using namespace Qt::StringLiterals;

namespace {

// Whether the start tag `tag`, in the snapshot's form, has the attribute `name` with `value`:
// written bare (" name=value" followed by a blank or the tag's end) or quoted.
bool tagHasAttribute(QStringView tag, QStringView name, QStringView value)
{
    // The leading blank keeps a name from matching the end of a longer one: " id=x" is not found
    // in " data-id=x".
    const QString bare = u' ' + name.toString() + u'=' + value.toString();
    for (qsizetype at = tag.indexOf(bare); at >= 0; at = tag.indexOf(bare, at + 1)) {
        const qsizetype end = at + bare.size();
        // The value must end here: "name=J" inside "name=J1" is passed over and the search goes
        // on.
        if (end < tag.size() && (tag[end] == u' ' || tag[end] == u'>'))
            return true;
    }
    // Position name.size() + 2 is just past the equals sign: for the name "id" and the value "a b"
    // the quote goes in at 4, which gives ' id="a b"'.
    return tag.contains(QString(bare).insert(name.size() + 2, u'"') + u'"');
}

} // namespace

DocumentSnapshot DocumentSnapshot::fromHtml(QStringView html, const QString &activeElementHref)
{
    OldFormSerializer::Result serialized = OldFormSerializer::serialize(html);
    DocumentSnapshot snapshot;
    snapshot.m_markup = std::move(serialized.markup);
    snapshot.m_elements = std::move(serialized.elements);
    snapshot.m_activeElementHref = activeElementHref;
    return snapshot;
}

QStringView DocumentSnapshot::innerHtml(qsizetype index) const
{
    if (index < 0 || index >= m_elements.size())
        return {};
    const Element &element = m_elements.at(index);
    return QStringView(m_markup).sliced(element.innerStart, element.innerEnd - element.innerStart);
}

QStringView DocumentSnapshot::bodyInnerHtml() const
{
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (m_elements.at(i).tagName == u"BODY")
            return innerHtml(i);
    }
    return {};
}

QString DocumentSnapshot::title() const
{
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (m_elements.at(i).tagName == u"TITLE") {
            QString text = innerHtml(i).trimmed().toString();
            // Text is written with these four escaped; the title is shown as text.
            text.replace(u"&nbsp;"_s, u" "_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
            // The ampersand is decoded last, so that "&amp;lt;" becomes "&lt;" and is not decoded
            // a second time.
            return text.replace(u"&amp;"_s, u"&"_s);
        }
    }
    return {};
}

QString DocumentSnapshot::pageText() const
{
    qsizetype size = 0;
    // One CR and the inner markup for each element; nested content counts again for every element
    // around it.
    for (const Element &element : m_elements)
        size += 1 + element.innerEnd - element.innerStart;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        text.append(QChar(u'\r'));
        text.append(innerHtml(i));
    }
    return text;
}

qsizetype DocumentSnapshot::anchorCount(QStringView href) const
{
    qsizetype count = 0;
    for (const Element &element : m_elements) {
        // The comparison is exact because TrialPage's OpenHref and SubmitHref differ only in the
        // final semicolon.
        if (element.tagName == u"A" && element.href == href)
            ++count;
    }
    return count;
}

bool DocumentSnapshot::hasInput(QStringView nameOrId) const
{
    const QStringView markup = m_markup;
    for (const Element &element : m_elements) {
        if (element.tagName != u"INPUT")
            continue;
        // An INPUT has no content: its start tag ends where its (empty) inner markup begins.
        const qsizetype start = markup.first(element.innerStart).lastIndexOf(u"<INPUT");
        if (start < 0)
            continue;
        // The slice includes the closing ">", which tagHasAttribute needs to accept a bare value
        // at the tag's end.
        const QStringView tag = markup.sliced(start, element.innerStart - start);
        if (tagHasAttribute(tag, u"name", nameOrId) || tagHasAttribute(tag, u"id", nameOrId))
            return true;
    }
    return false;
}
