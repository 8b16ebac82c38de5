#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A loaded document as the page rules read it: the whole document serialised in one fixed form,
// and every element (document order, root first) as a span of that text.
//
// The form: tag names in upper case with start and end tags (void elements have no end tag);
// attributes in source order with lower-case names; a value written bare when it is non-empty and
// made only of letters, digits, non-ASCII characters and _ - . # / : , ( ) =, otherwise in double
// quotes; text with & < > as &amp; &lt; &gt; and U+00A0 as &nbsp;, each run of blanks, tabs, CR
// and LF written as one blank except inside PRE, TEXTAREA, SCRIPT and STYLE; SCRIPT and STYLE
// content raw; comments as <!--...-->.
class DocumentSnapshot
{
public:
    struct Element
    {
        QString tagName; // upper case
        QString href; // the href attribute, entities decoded; empty when absent
        qsizetype innerStart = 0; // offset of the inner markup in markup()
        qsizetype innerEnd = 0; // offset just past the inner markup
    };

    DocumentSnapshot() = default;

    // Builds a snapshot from serialised HTML in Chromium's form (lower-case names, quoted values)
    // or already in the form above; `activeElementHref` is the href of the focused element.
    static DocumentSnapshot fromHtml(QStringView html, const QString &activeElementHref = {});

    const QString &markup() const { return m_markup; }
    const QList<Element> &elements() const { return m_elements; }

    // The inner markup of the element at a 0-based position; empty outside the bounds.
    QStringView innerHtml(qsizetype index) const;

    // The inner markup of the BODY element; empty when there is none.
    QStringView bodyInnerHtml() const;

    // The text of the first TITLE element, entities decoded; empty when there is none.
    QString title() const;

    // CR followed by the inner markup of each element, for every element in document order.
    QString pageText() const;

    // The number of A elements whose href equals `href` exactly.
    qsizetype anchorCount(QStringView href) const;

    // Whether there is an INPUT element whose name or id is `nameOrId`.
    bool hasInput(QStringView nameOrId) const;

    const QString &activeElementHref() const { return m_activeElementHref; }
    void setActiveElementHref(const QString &href) { m_activeElementHref = href; }

private:
    QString m_markup;
    QList<Element> m_elements;
    QString m_activeElementHref;
};

// Elements are moved in memory as they are, so a growing list of them costs no copies.
Q_DECLARE_TYPEINFO(DocumentSnapshot::Element, Q_RELOCATABLE_TYPE);
