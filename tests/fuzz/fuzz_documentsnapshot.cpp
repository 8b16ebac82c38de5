// Fuzzes the document snapshot with HTML of any shape: every element's inner markup is a span of
// the markup, the spans nest, the old form reads back as itself, and the texts the page rules
// read come out whole.

#include "documentsnapshot.h"
#include "fuzzinput.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

void checkSpans(const DocumentSnapshot &snapshot)
{
    static const QRegularExpression lowerAscii(u"[a-z]"_s);
    const QString &markup = snapshot.markup();
    const QList<DocumentSnapshot::Element> &elements = snapshot.elements();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const DocumentSnapshot::Element &element = elements.at(i);
        const QString detail = element.tagName + u" at "_s + QString::number(element.innerStart);
        FuzzInput::require(0 < element.innerStart && element.innerStart <= element.innerEnd
                               && element.innerEnd <= markup.size(),
                           "an element's inner markup lies inside the markup", detail);
        FuzzInput::require(markup.at(element.innerStart - 1) == u'>',
                           "an element's inner markup follows its start tag", detail);
        // HTML upper-cases only the ASCII letters of a name.
        FuzzInput::require(!element.tagName.isEmpty() && !element.tagName.contains(lowerAscii),
                           "a tag name is upper case", detail);
        if (i == 0)
            continue;
        const DocumentSnapshot::Element &previous = elements.at(i - 1);
        FuzzInput::require(previous.innerStart < element.innerStart,
                           "elements come in document order", detail);
    }
    // Spans either nest or follow one another: walk them with a stack of open ancestors.
    QList<qsizetype> openEnds;
    for (const DocumentSnapshot::Element &element : elements) {
        while (!openEnds.isEmpty() && element.innerStart >= openEnds.last())
            openEnds.removeLast();
        if (!openEnds.isEmpty()) {
            FuzzInput::require(element.innerEnd <= openEnds.last(),
                               "an element inside another ends inside it", element.tagName);
        }
        openEnds.append(element.innerEnd);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(html);
    checkSpans(snapshot);

    // The old form writes attribute values with their references decoded and "&" raw, so a value
    // whose decoded text looks like a reference ("&amp;amp;" in the source) is decoded once more
    // when read back. Such markup only has to keep its elements.
    static const QRegularExpression referenceInValue(u"=\"[^\"]*&(amp;|lt;|gt;|apos;|nbsp;|#)"_s);
    const DocumentSnapshot again = DocumentSnapshot::fromHtml(snapshot.markup());
    if (!snapshot.markup().contains(referenceInValue)) {
        FuzzInput::require(again.markup() == snapshot.markup(), "the old form reads back as itself",
                           snapshot.markup());
    }
    FuzzInput::require(again.elements().size() == snapshot.elements().size(),
                       "the old form keeps every element", snapshot.markup());

    qsizetype expectedSize = 0;
    for (qsizetype i = 0; i < snapshot.elements().size(); ++i)
        expectedSize += 1 + snapshot.innerHtml(i).size();
    FuzzInput::require(snapshot.pageText().size() == expectedSize,
                       "the page text is a CR and the inner markup of each element");
    FuzzInput::require(snapshot.bodyInnerHtml().size() <= snapshot.markup().size(),
                       "the body's inner markup is a part of the markup");
    FuzzInput::require(snapshot.innerHtml(-1).isEmpty()
                           && snapshot.innerHtml(snapshot.elements().size()).isEmpty(),
                       "no inner markup outside the elements");
    return 0;
}
