#include "documentsnapshot.h"

#include "oldformserializer.h"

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

QString DocumentSnapshot::pageText() const
{
    qsizetype size = 0;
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
        if (element.tagName == u"A" && element.href == href)
            ++count;
    }
    return count;
}
