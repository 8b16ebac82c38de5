#include "oldformserializer.h"

#include "asciidigit.h"

#include <QHash>

namespace {

using Text::isAsciiDigit;

enum class Content {
    Normal,
    Void, // no content and no end tag
    Raw, // content copied as written up to the matching end tag
    KeepsWhitespace, // blanks, tabs and line breaks of the text are kept
};

Content contentOf(QStringView upperName)
{
    static const QStringView voids[]
        = {u"AREA",  u"BASE", u"BR",   u"COL",   u"EMBED",  u"HR",    u"IMG",
           u"INPUT", u"LINK", u"META", u"PARAM", u"SOURCE", u"TRACK", u"WBR"};
    // The elements whose text Chromium writes back unescaped: reading their content as markup
    // would invent elements that the document does not have.
    static const QStringView raws[]
        = {u"SCRIPT", u"STYLE", u"NOSCRIPT", u"IFRAME", u"XMP", u"NOEMBED", u"NOFRAMES"};
    static const QStringView keeping[] = {u"PRE", u"TEXTAREA", u"LISTING"};
    for (QStringView name : voids) {
        if (name == upperName)
            return Content::Void;
    }
    for (QStringView name : raws) {
        if (name == upperName)
            return Content::Raw;
    }
    for (QStringView name : keeping) {
        if (name == upperName)
            return Content::KeepsWhitespace;
    }
    return Content::Normal;
}

bool isWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isAsciiHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QChar asciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(u - (u'a' - u'A')) : c;
}

QChar asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(u + (u'a' - u'A')) : c;
}

// A value may go without quotes when it cannot be misread: letters, digits, any non-ASCII
// character and a few punctuation marks.
bool isBareValue(QStringView value)
{
    if (value.isEmpty())
        return false;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || isAsciiLetter(c) || isAsciiDigit(c))
            continue;
        switch (u) {
        case u'_':
        case u'-':
        case u'.':
        case u'#':
        case u'/':
        case u':':
        case u',':
        case u'(':
        case u')':
        case u'=':
            continue;
        default:
            return false;
        }
    }
    return true;
}

// A character reference that the rewrite understands: &amp; &lt; &gt; &quot; &apos; &nbsp;
// and numeric ones (&#160; &#xA0;, the semicolon optional as browsers allow).
struct Reference
{
    qsizetype length = 0; // 0: not a reference we understand
    char32_t codePoint = 0;
};

Reference readReference(QStringView text, qsizetype at)
{
    static const struct
    {
        QStringView name;
        char32_t codePoint;
    } named[] = {{u"&amp;", u'&'},  {u"&lt;", u'<'},    {u"&gt;", u'>'},
                 {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&nbsp;", 0xA0}};

    const QStringView rest = text.sliced(at);
    if (rest.size() < 3)
        return {};
    if (rest[1] != u'#') {
        for (const auto &entry : named) {
            if (rest.startsWith(entry.name))
                return {entry.name.size(), entry.codePoint};
        }
        return {};
    }

    const bool hex = rest[2] == u'x' || rest[2] == u'X';
    qsizetype i = hex ? 3 : 2;
    const qsizetype digitsStart = i;
    char32_t value = 0;
    for (; i < rest.size() && (hex ? isAsciiHexDigit(rest[i]) : isAsciiDigit(rest[i])); ++i) {
        const char16_t c = asciiLower(rest[i]).unicode();
        const char32_t digit = isAsciiDigit(rest[i]) ? c - u'0' : 10 + c - u'a';
        if (value <= 0x10FFFF) // past the last code point the value only needs to stay invalid
            value = value * (hex ? 16 : 10) + digit;
    }
    if (i == digitsStart)
        return {};
    if (i < rest.size() && rest[i] == u';')
        ++i;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = QChar::ReplacementCharacter;
    return {i, value};
}

// The length of "&name;" at the start of `text`, or 0: a reference we do not know, which stays
// as written rather than being taken for a lone ampersand.
qsizetype unknownNamedReferenceLength(QStringView text)
{
    qsizetype i = 1;
    while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i])))
        ++i;
    return (i > 1 && i < text.size() && text[i] == u';') ? i + 1 : 0;
}

void appendCodePoint(QString &out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(char16_t(codePoint)));
    }
}

} // namespace

// The state of one rewrite. Tag names are interned, so that all elements of one name share one
// string, and each name counts its open elements, so that a stray end tag costs one look-up.
class OldFormSerializer::Pass
{
public:
    explicit Pass(QStringView html)
        : m_in(html)
    {
        m_out.reserve(html.size());
    }

    Result run();

private:
    struct Tag
    {
        QString name; // upper case
        Content content;
        qsizetype openCount = 0;
    };
    struct OpenElement
    {
        qsizetype element;
        qsizetype tag;
    };

    bool startsMarkup(qsizetype at) const;
    void readText();
    void readTextReference();
    void appendTextChar(char32_t codePoint);
    void readMarkup();
    void readComment();
    void readStartTag();
    qsizetype readAttribute(qsizetype at, QString &href, bool &hasHref);
    void appendValue(QStringView value);
    QStringView decodedValue(QStringView raw);
    void readRawText(const Tag &tag);
    void readEndTag();
    void openElement(qsizetype tag, QString href);
    void closeElement(const OpenElement &open);
    QStringView upperName(QStringView name);
    qsizetype internTag(QStringView name);

    QStringView m_in;
    qsizetype m_pos = 0;
    QString m_out;
    QList<DocumentSnapshot::Element> m_elements;
    QList<Tag> m_tags;
    QHash<QStringView, qsizetype> m_tagIndex; // keys view the names held in m_tags
    QList<OpenElement> m_open;
    int m_keepWhitespace = 0; // open elements that keep their whitespace
    bool m_blankWritten = false; // the last thing written is the blank of a whitespace run
    QString m_nameBuffer;
    QString m_valueBuffer;
};

OldFormSerializer::Result OldFormSerializer::serialize(QStringView html)
{
    return Pass(html).run();
}

OldFormSerializer::Result OldFormSerializer::Pass::run()
{
    while (m_pos < m_in.size()) {
        if (startsMarkup(m_pos))
            readMarkup();
        else
            readText();
    }
    while (!m_open.isEmpty())
        closeElement(m_open.takeLast());
    return {std::move(m_out), std::move(m_elements)};
}

bool OldFormSerializer::Pass::startsMarkup(qsizetype at) const
{
    if (m_in[at] != u'<' || at + 1 >= m_in.size())
        return false;
    const QChar next = m_in[at + 1];
    return isAsciiLetter(next) || next == u'!' || next == u'?'
        || (next == u'/' && at + 2 < m_in.size());
}

void OldFormSerializer::Pass::readText()
{
    const auto isPlain = [](QChar c) {
        const char16_t u = c.unicode();
        return u != u'<' && u != u'>' && u != u'&' && u != 0xA0 && !isWhitespace(c);
    };
    while (m_pos < m_in.size()) {
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && isPlain(m_in[m_pos]))
            ++m_pos;
        if (m_pos > start) {
            m_out.append(m_in.sliced(start, m_pos - start));
            m_blankWritten = false;
        }
        if (m_pos == m_in.size())
            return;

        const QChar c = m_in[m_pos];
        if (c == u'<') {
            if (startsMarkup(m_pos))
                return;
            appendTextChar(u'<');
            ++m_pos;
        } else if (c == u'&') {
            readTextReference();
        } else if (!isWhitespace(c) || m_keepWhitespace > 0) {
            appendTextChar(c.unicode());
            ++m_pos;
        } else {
            while (m_pos < m_in.size() && isWhitespace(m_in[m_pos]))
                ++m_pos;
            // Blanks before the first markup (after a DOCTYPE, say) belong to no element.
            if (!m_blankWritten && !m_out.isEmpty()) {
                m_out.append(u' ');
                m_blankWritten = true;
            }
        }
    }
}

void OldFormSerializer::Pass::readTextReference()
{
    const Reference reference = readReference(m_in, m_pos);
    const bool blank
        = reference.codePoint < 0x80 && isWhitespace(QChar(char16_t(reference.codePoint)));
    if (reference.length > 0 && blank && m_keepWhitespace == 0) {
        // A blank written as a reference belongs to the run of blanks around it, like a raw one.
        m_pos += reference.length;
        if (!m_blankWritten && !m_out.isEmpty()) {
            m_out.append(u' ');
            m_blankWritten = true;
        }
        return;
    }
    if (reference.length > 0) {
        appendTextChar(reference.codePoint);
        m_pos += reference.length;
        return;
    }
    const qsizetype unknown = unknownNamedReferenceLength(m_in.sliced(m_pos));
    if (unknown > 0) {
        m_out.append(m_in.sliced(m_pos, unknown));
        m_pos += unknown;
    } else {
        m_out.append(u"&amp;");
        ++m_pos;
    }
    m_blankWritten = false;
}

void OldFormSerializer::Pass::appendTextChar(char32_t codePoint)
{
    switch (codePoint) {
    case u'&':
        m_out.append(u"&amp;");
        break;
    case u'<':
        m_out.append(u"&lt;");
        break;
    case u'>':
        m_out.append(u"&gt;");
        break;
    case 0xA0:
        m_out.append(u"&nbsp;");
        break;
    default:
        appendCodePoint(m_out, codePoint);
    }
    m_blankWritten = false;
}

void OldFormSerializer::Pass::readMarkup()
{
    const QChar next = m_in[m_pos + 1];
    if (isAsciiLetter(next)) {
        readStartTag();
    } else if (next == u'/') {
        readEndTag();
    } else if (m_in.sliced(m_pos).startsWith(u"<!--")) {
        readComment();
    } else {
        // A DOCTYPE, a processing instruction or another declaration: not part of any
        // element's markup.
        const qsizetype end = m_in.indexOf(u'>', m_pos);
        m_pos = end < 0 ? m_in.size() : end + 1;
    }
}

void OldFormSerializer::Pass::readComment()
{
    const qsizetype contentStart = m_pos + 4;
    const qsizetype close = m_in.indexOf(u"-->", m_pos + 2);
    const qsizetype contentEnd = close < 0 ? m_in.size() : qMax(close, contentStart);
    m_out.append(u"<!--");
    m_out.append(m_in.sliced(contentStart, contentEnd - contentStart));
    m_out.append(u"-->");
    m_blankWritten = false;
    m_pos = close < 0 ? m_in.size() : close + 3;
}

void OldFormSerializer::Pass::readStartTag()
{
    const qsizetype outMark = m_out.size();
    qsizetype p = m_pos + 1;
    const qsizetype nameStart = p;
    while (p < m_in.size() && !isWhitespace(m_in[p]) && m_in[p] != u'/' && m_in[p] != u'>')
        ++p;
    const qsizetype tag = internTag(m_in.sliced(nameStart, p - nameStart));
    m_out.append(u'<');
    m_out.append(m_tags[tag].name);

    QString href;
    bool hasHref = false;
    for (;;) {
        while (p < m_in.size() && (isWhitespace(m_in[p]) || m_in[p] == u'/'))
            ++p;
        if (p < m_in.size() && m_in[p] == u'>')
            break;
        if (p < m_in.size())
            p = readAttribute(p, href, hasHref);
        if (p >= m_in.size()) {
            // Cut off by the end of the input: a browser drops such a tag, and so do we.
            m_out.truncate(outMark);
            m_pos = m_in.size();
            return;
        }
    }
    m_out.append(u'>');
    m_blankWritten = false;
    m_pos = p + 1;
    openElement(tag, std::move(href));
}

// Reads one attribute at `at`, writes it and returns the position after it; the input's size
// when the input ends inside it.
qsizetype OldFormSerializer::Pass::readAttribute(qsizetype at, QString &href, bool &hasHref)
{
    qsizetype p = at + 1; // the first character belongs to the name even if it is "="
    while (p < m_in.size() && !isWhitespace(m_in[p]) && m_in[p] != u'/' && m_in[p] != u'>'
           && m_in[p] != u'=')
        ++p;
    m_out.append(u' ');
    const qsizetype outName = m_out.size();
    for (QChar c : m_in.sliced(at, p - at))
        m_out.append(asciiLower(c));
    const bool isHref = QStringView(m_out).sliced(outName) == u"href";

    qsizetype afterName = p;
    while (p < m_in.size() && isWhitespace(m_in[p]))
        ++p;
    QStringView raw;
    if (p < m_in.size() && m_in[p] == u'=') {
        ++p;
        while (p < m_in.size() && isWhitespace(m_in[p]))
            ++p;
        if (p >= m_in.size())
            return m_in.size();
        const QChar quote = m_in[p];
        if (quote == u'"' || quote == u'\'') {
            const qsizetype close = m_in.indexOf(quote, p + 1);
            if (close < 0)
                return m_in.size();
            raw = m_in.sliced(p + 1, close - p - 1);
            p = close + 1;
        } else {
            const qsizetype start = p;
            while (p < m_in.size() && !isWhitespace(m_in[p]) && m_in[p] != u'>')
                ++p;
            raw = m_in.sliced(start, p - start);
        }
    } else {
        p = afterName; // no value: the blanks after the name separate it from the next one
    }

    const QStringView value = decodedValue(raw);
    appendValue(value);
    if (isHref && !hasHref) {
        href = value.toString();
        hasHref = true;
    }
    return p;
}

void OldFormSerializer::Pass::appendValue(QStringView value)
{
    m_out.append(u'=');
    if (isBareValue(value)) {
        m_out.append(value);
        return;
    }
    m_out.append(u'"');
    qsizetype from = 0;
    for (qsizetype quote = value.indexOf(u'"'); quote >= 0; quote = value.indexOf(u'"', from)) {
        m_out.append(value.sliced(from, quote - from));
        m_out.append(u"&quot;");
        from = quote + 1;
    }
    m_out.append(value.sliced(from));
    m_out.append(u'"');
}

QStringView OldFormSerializer::Pass::decodedValue(QStringView raw)
{
    qsizetype amp = raw.indexOf(u'&');
    if (amp < 0)
        return raw;
    m_valueBuffer.clear();
    qsizetype from = 0;
    for (; amp >= 0; amp = raw.indexOf(u'&', from)) {
        m_valueBuffer.append(raw.sliced(from, amp - from));
        const Reference reference = readReference(raw, amp);
        if (reference.length > 0) {
            appendCodePoint(m_valueBuffer, reference.codePoint);
            from = amp + reference.length;
        } else {
            m_valueBuffer.append(u'&');
            from = amp + 1;
        }
    }
    m_valueBuffer.append(raw.sliced(from));
    return m_valueBuffer;
}

void OldFormSerializer::Pass::readRawText(const Tag &tag)
{
    // The content ends at "</" + the element's name in any case, followed by a blank, "/", ">"
    // or the end of the input.
    qsizetype end = m_pos;
    for (;;) {
        end = m_in.indexOf(u"</", end);
        if (end < 0) {
            end = m_in.size();
            break;
        }
        const qsizetype after = end + 2 + tag.name.size();
        if (after <= m_in.size()
            && m_in.sliced(end + 2, tag.name.size()).compare(tag.name, Qt::CaseInsensitive) == 0
            && (after == m_in.size() || isWhitespace(m_in[after]) || m_in[after] == u'/'
                || m_in[after] == u'>'))
            break;
        end += 2;
    }
    if (end > m_pos) {
        m_out.append(m_in.sliced(m_pos, end - m_pos));
        m_blankWritten = false;
    }
    m_pos = end;
}

void OldFormSerializer::Pass::readEndTag()
{
    const qsizetype nameStart = m_pos + 2;
    const qsizetype close = m_in.indexOf(u'>', nameStart);
    m_pos = close < 0 ? m_in.size() : close + 1;
    if (close < 0 || !isAsciiLetter(m_in[nameStart]))
        return; // cut off, "</>" or a bogus comment: nothing to close
    qsizetype nameEnd = nameStart;
    while (nameEnd < close && !isWhitespace(m_in[nameEnd]) && m_in[nameEnd] != u'/')
        ++nameEnd;
    const auto found = m_tagIndex.constFind(upperName(m_in.sliced(nameStart, nameEnd - nameStart)));
    if (found == m_tagIndex.cend() || m_tags[found.value()].openCount == 0)
        return; // a stray end tag
    const qsizetype tag = found.value();
    for (;;) {
        const OpenElement open = m_open.takeLast();
        closeElement(open);
        if (open.tag == tag)
            return;
    }
}

void OldFormSerializer::Pass::openElement(qsizetype tag, QString href)
{
    Tag &info = m_tags[tag];
    m_elements.append({info.name, std::move(href), m_out.size(), m_out.size()});
    if (info.content == Content::Void)
        return;
    m_open.append({m_elements.size() - 1, tag});
    ++info.openCount;
    if (info.content == Content::KeepsWhitespace)
        ++m_keepWhitespace;
    else if (info.content == Content::Raw)
        readRawText(info);
}

void OldFormSerializer::Pass::closeElement(const OpenElement &open)
{
    Tag &info = m_tags[open.tag];
    m_elements[open.element].innerEnd = m_out.size();
    m_out.append(u"</");
    m_out.append(info.name);
    m_out.append(u'>');
    m_blankWritten = false;
    --info.openCount;
    if (info.content == Content::KeepsWhitespace)
        --m_keepWhitespace;
}

QStringView OldFormSerializer::Pass::upperName(QStringView name)
{
    m_nameBuffer.resize(name.size());
    QChar *data = m_nameBuffer.data();
    for (qsizetype i = 0; i < name.size(); ++i)
        data[i] = asciiUpper(name[i]);
    return m_nameBuffer;
}

qsizetype OldFormSerializer::Pass::internTag(QStringView name)
{
    const QStringView upper = upperName(name);
    const auto found = m_tagIndex.constFind(upper);
    if (found != m_tagIndex.cend())
        return found.value();
    const QString interned = upper.toString();
    m_tags.append({interned, contentOf(interned)});
    // The key views the interned string's characters, which stay put when m_tags grows.
    m_tagIndex.insert(QStringView(interned), m_tags.size() - 1);
    return m_tags.size() - 1;
}
