/*
 * Pins down how DocumentSnapshot reads HTML and writes it back in one normal form: upper-case
 * tags, lower-case attribute names, values quoted only where needed, blanks collapsed outside
 * verbatim content. The element list, the inner markup and the page text are all checked against
 * that written form, not against the input, because the element offsets point into markup().
 * Reading the normal form again must give the same text, which both the table test and the test
 * over every prefix of a page demand.
 */
#include "documentsnapshot.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDocumentSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oldForm_data();
    void oldForm();
    void manyStylesElements();
    void elementSpans();
    void bodyAndBounds();
    void anchors();
    void inputs_data();
    void inputs();
    void activeElementHref();
    void malformedKeepsStructure_data();
    void malformedKeepsStructure();

private:
    // Being a plain private function and not a slot, it is not run by QTest as a test. Its
    // parameters turn both values into QString, the type of the two columns.
    static void addOldFormRow(const char *name, const QString &html, const QString &oldForm);
};

namespace {

// One trial-list page written in many styles at once: upper, lower and mixed case, quoted, bare
// and single-quoted values, whitespace runs, entities, a DOCTYPE, a comment, void elements,
// script and style content, preformatted text.
const QString manyStylesPage = uR"(<!DOCTYPE html>
<HTML lang="zh-CN">
<head>
  <META charset=gb2312>
  <title>Trial   list</title>
  <style type="text/css">
    .a > b { color: red; }
  </style>
  <script type='text/javascript'>
    if (a < b && c > d) { x = "<EM>"; }
  </script>
</head>
<Body class="page main">
  <!-- offers   start -->
  <div id=J_List data-x='{"k":1}' title='1 > 0'>
    <A HREF="http://h/item.htm?id=123&amp;x=2" Target="_blank">Nice&nbsp;&amp;	cheap</A>
    <p>原价：<I>&#xFFE5;</I><s>99.00</s>  <em>5</em> <EM class=normal>12</EM> 人</p>
    <img src="/i.png" alt="">
    <br/>
    <input type="checkbox" checked>
    <span>免费</span>
    <pre>  two
  lines</pre>
  </div>
</Body>
</HTML>)"_s;

// Expected result for manyStylesPage. The raw strings are joined without separators, so the line
// breaks that count are those inside STYLE, SCRIPT and PRE, where content is kept verbatim;
// elsewhere a run of blanks becomes one space. The DOCTYPE and the line break after it leave
// nothing. The JSON value of data-x moves from single to double quotes, so its own quotes become
// &quot;.
const QString manyStylesOldForm
    = uR"(<HTML lang=zh-CN> <HEAD> <META charset=gb2312> <TITLE>Trial list</TITLE> )"
      uR"(<STYLE type=text/css>
    .a > b { color: red; }
  </STYLE> )"
      uR"(<SCRIPT type=text/javascript>
    if (a < b && c > d) { x = "<EM>"; }
  </SCRIPT> </HEAD> )"
      uR"(<BODY class="page main"> <!-- offers   start --> )"
      uR"(<DIV id=J_List data-x="{&quot;k&quot;:1}" title="1 > 0"> )"
      uR"(<A href="http://h/item.htm?id=123&x=2" target=_blank>Nice&nbsp;&amp; cheap</A> )"
      uR"(<P>原价：<I>￥</I><S>99.00</S> <EM>5</EM> <EM class=normal>12</EM> 人</P> )"
      uR"(<IMG src=/i.png alt=""> <BR> <INPUT type=checkbox checked=""> <SPAN>免费</SPAN> )"
      uR"(<PRE>  two
  lines</PRE> </DIV> </BODY> </HTML>)"_s;

} // namespace

void TestDocumentSnapshot::addOldFormRow(const char *name, const QString &html,
                                         const QString &oldForm)
{
    QTest::newRow(name) << html << oldForm;
}

void TestDocumentSnapshot::oldForm_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("oldForm");

    addOldFormRow("page in many styles", manyStylesPage, manyStylesOldForm);

    // The markers of the list page.
    addOldFormRow("applicants", u"<em class=\"normal\">12</em>"_s, u"<EM class=normal>12</EM>"_s);
    // The question mark is what forces quotes around the address; _blank has only plain characters
    // and loses them.
    addOldFormRow("offer link", u"<a href=\"http://h/item.htm?id=1\" target=\"_blank\">x</a>"_s,
                  u"<A href=\"http://h/item.htm?id=1\" target=_blank>x</A>"_s);
    addOldFormRow("price", u"<s>99.00</s>"_s, u"<S>99.00</S>"_s);
    addOldFormRow("badge", u"<span>免费</span>"_s, u"<SPAN>免费</SPAN>"_s);
    addOldFormRow("blank after applicants", u"<em>3</em> 人"_s, u"<EM>3</EM> 人"_s);
    addOldFormRow("price label in upper case", u"原价：<I>￥</I>"_s, u"原价：<I>￥</I>"_s);

    // Attribute values: bare only when plain.
    addOldFormRow("value with a blank", u"<div class=\"a b\"></div>"_s,
                  u"<DIV class=\"a b\"></DIV>"_s);
    // The value holds a sample of each kind of character that may stand unquoted: digits and
    // letters by their ends, 09 and Az, and the punctuation in full.
    addOldFormRow("every plain character", u"<b x=\"_-.#/:,()=09Az\"></b>"_s,
                  u"<B x=_-.#/:,()=09Az></B>"_s);
    addOldFormRow("non-ASCII value", u"<b title=\"免费试用\"></b>"_s, u"<B title=免费试用></B>"_s);
    // All characters but the final semicolon are plain, so that one alone keeps the quotes. The
    // value f() in a later row is written bare.
    addOldFormRow("script link", u"<a href=\"javascript:void(0);\">申请</a>"_s,
                  u"<A href=\"javascript:void(0);\">申请</A>"_s);
    addOldFormRow("ampersand stays raw in quotes", u"<a href=\"/item.htm?id=1&amp;x=2\"></a>"_s,
                  u"<A href=\"/item.htm?id=1&x=2\"></A>"_s);
    addOldFormRow("quote inside single quotes", u"<b title='say \"hi\"'></b>"_s,
                  u"<B title=\"say &quot;hi&quot;\"></B>"_s);
    // References are decoded on reading, and on writing only the double quote is escaped again, as
    // it would end the value. The signs < and > and the apostrophe stay as they are.
    addOldFormRow("references in a value", u"<b title=\"&lt;&gt;&#65;&#x42;&quot;&apos;\"></b>"_s,
                  u"<B title=\"<>AB&quot;'\"></B>"_s);
    // Without a semicolon &lt is not decoded, so query parameters whose names look like references
    // survive.
    addOldFormRow("unknown reference in a value", u"<a href=\"?a=1&lt=2&copy\"></a>"_s,
                  u"<A href=\"?a=1&lt=2&copy\"></A>"_s);
    addOldFormRow("empty value", u"<b title=\"\"></b>"_s, u"<B title=\"\"></B>"_s);
    addOldFormRow("attribute without a value", u"<input disabled checked>"_s,
                  u"<INPUT disabled=\"\" checked=\"\">"_s);
    addOldFormRow("names in any case", u"<DiV ID=\"x\" onClick=\"f()\"></dIv>"_s,
                  u"<DIV id=x onclick=f()></DIV>"_s);
    addOldFormRow("blanks around =", u"<b  title = \"x\"   id= y ></b>"_s,
                  u"<B title=x id=y></B>"_s);
    addOldFormRow("value with a line break", u"<b title=\"a\nb\"></b>"_s,
                  u"<B title=\"a\nb\"></B>"_s);

    // Text.
    addOldFormRow("whitespace runs", u"<p>a \t\r\n b\tc\n</p>"_s, u"<P>a b c </P>"_s);
    // Decoding comes before collapsing: the line feed, space and tab between a and b form one run
    // and give one space. In PRE the decoded line feed stays a line break.
    addOldFormRow("blanks written as references join the run",
                  u"<p>a&#10; &#9;b&#32;c</p><pre>x&#10;y</pre>"_s,
                  u"<P>a b c</P><PRE>x\ny</PRE>"_s);
    addOldFormRow("whitespace around tags", u"<p> <b> x </b> </p>"_s, u"<P> <B> x </B> </P>"_s);
    // U+00A0 does not count as a blank for collapsing, and all three spellings come out as &nbsp;.
    addOldFormRow("no-break space", u"a\u00a0b&nbsp;c&#160;d"_s, u"a&nbsp;b&nbsp;c&nbsp;d"_s);
    // In text only &, < and > are escaped on writing; the decoded quotes need no escape there,
    // unlike a double quote in an attribute value.
    addOldFormRow("text references", u"&amp;&lt;&gt;&#38;&#60;&quot;&apos;&#x4E2D;"_s,
                  u"&amp;&lt;&gt;&amp;&lt;\"'中"_s);
    addOldFormRow("lone ampersand and bare >", u"a & b > c"_s, u"a &amp; b &gt; c"_s);
    // The ampersand of a complete but unknown reference is not escaped, while the lone one in the
    // row above becomes &amp;.
    addOldFormRow("unknown named reference kept", u"&copy; 2024"_s, u"&copy; 2024"_s);
    addOldFormRow("character outside the BMP", u"&#x1F600;"_s, u"\U0001F600"_s);
    // Zero, a lone surrogate and a number beyond U+10FFFF each give one U+FFFD. The last number
    // also exceeds 32 bits, so the parser must not let it wrap into a valid code point.
    addOldFormRow("invalid code point", u"&#0;&#xD800;&#99999999999;"_s, u"\uFFFD\uFFFD\uFFFD"_s);

    // Content kept as written.
    addOldFormRow("preformatted", u"<pre> a\n\n  b </pre> c  d"_s, u"<PRE> a\n\n  b </PRE> c d"_s);
    // The line break right after the start tag is kept, where an HTML5 parser would drop it.
    addOldFormRow("text area", u"<textarea>\n x  y</textarea>"_s,
                  u"<TEXTAREA>\n x  y</TEXTAREA>"_s);
    // The </div> in the string does not close anything, and neither blanks nor the signs < and &
    // are changed: only the script's own end tag ends this content.
    addOldFormRow("script content raw", u"<script>if (a<b && c) x=\"</div>\";\n  y();</script>"_s,
                  u"<SCRIPT>if (a<b && c) x=\"</div>\";\n  y();</SCRIPT>"_s);
    addOldFormRow("script end tag in other case", u"<SCRIPT>x</Script >y"_s,
                  u"<SCRIPT>x</SCRIPT>y"_s);
    // A prefix match on the end tag is not enough: after </script the name must end, so </scripts>
    // remains content.
    addOldFormRow("longer name is no script end", u"<script>a</scripts>b</script>"_s,
                  u"<SCRIPT>a</scripts>b</SCRIPT>"_s);
    addOldFormRow("style content raw", u"<style>a>b{x:\"&amp;\"}</style>"_s,
                  u"<STYLE>a>b{x:\"&amp;\"}</STYLE>"_s);
    // The link keeps its lower case and quotes because NOSCRIPT content is copied verbatim, so it
    // gives no A element either.
    addOldFormRow("noscript content is text", u"<noscript><a href=\"x\">y</a></noscript>"_s,
                  u"<NOSCRIPT><a href=\"x\">y</a></NOSCRIPT>"_s);
    addOldFormRow("comment kept", u"a <!--  x <b>  --> b"_s, u"a <!--  x <b>  --> b"_s);
    // The short form <!--> is a complete empty comment and is written in the long form, which
    // reads back the same.
    addOldFormRow("empty comments", u"<!----><!-->"_s, u"<!----><!---->"_s);

    // Void elements and declarations.
    addOldFormRow("void elements", u"<br><BR/><hr /><img src=a.png><wbr>"_s,
                  u"<BR><BR><HR><IMG src=a.png><WBR>"_s);
    addOldFormRow("end tag of a void element ignored", u"<br></br>x"_s, u"<BR>x"_s);
    addOldFormRow("declarations dropped", u"<?xml version=\"1.0\"?><!DOCTYPE html><b>x</b>"_s,
                  u"<B>x</B>"_s);
    // The slash does not close the DIV, so x becomes its content and the later end tag finds it
    // open.
    addOldFormRow("self-closing slash ignored", u"<div/>x</div>"_s, u"<DIV>x</DIV>"_s);

    // Malformed input.
    addOldFormRow("closed by the parent", u"<div><b>x<i>y</div>z"_s,
                  u"<DIV><B>x<I>y</I></B></DIV>z"_s);
    addOldFormRow("closed at the end", u"<div><b>x"_s, u"<DIV><B>x</B></DIV>"_s);
    addOldFormRow("stray end tag", u"<div>a</span>b</div></div>"_s, u"<DIV>ab</DIV>"_s);
    // Dropping the end tag must not split the run: the blanks on both sides of it collapse into
    // one space together.
    addOldFormRow("stray end tag in a blank run", u"a </x> b"_s, u"a b"_s);
    // A < opens a tag only when a letter, a slash or another markup sign follows; before a blank,
    // a digit or the end of input it is text and gets escaped.
    addOldFormRow("stray <", u"1 < 2 <3 <"_s, u"1 &lt; 2 &lt;3 &lt;"_s);
    addOldFormRow("end tag cut off", u"<div>a</di"_s, u"<DIV>a</DIV>"_s);
    addOldFormRow("start tag cut off", u"<div>a<span cla"_s, u"<DIV>a</DIV>"_s);
    // The > lies inside the open quote and does not end the tag, so the whole unfinished tag, with
    // the y, is dropped.
    addOldFormRow("value cut off", u"<div>a<a href=\"x>y"_s, u"<DIV>a</DIV>"_s);
    addOldFormRow("comment cut off", u"a<!-- b"_s, u"a<!-- b-->"_s);
    addOldFormRow("script cut off", u"<script>a<b"_s, u"<SCRIPT>a<b</SCRIPT>"_s);
    // With no name begun, the two characters are text. Compare </di in an earlier row, which is an
    // unfinished end tag and is dropped.
    addOldFormRow("end of input after </", u"a</"_s, u"a&lt;/"_s);
    addOldFormRow("empty and bogus end tags dropped", u"a</>b</ x>c"_s, u"abc"_s);
    addOldFormRow("empty input", QString(), QString());
}

void TestDocumentSnapshot::oldForm()
{
    QFETCH(QString, html);
    QFETCH(QString, oldForm);
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(html);
    QCOMPARE(snapshot.markup(), oldForm);
    // Markup already in the old form comes through unchanged.
    QCOMPARE(DocumentSnapshot::fromHtml(oldForm).markup(), oldForm);
}

void TestDocumentSnapshot::manyStylesElements()
{
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(manyStylesPage);
    QStringList tagNames;
    for (const DocumentSnapshot::Element &element : snapshot.elements())
        tagNames.append(element.tagName);
    // Elements are listed in the order of their start tags, void ones included. The <EM> inside
    // the script string adds none, so just two EM entries appear.
    QCOMPARE(tagNames,
             QStringList({u"HTML"_s, u"HEAD"_s, u"META"_s, u"TITLE"_s, u"STYLE"_s, u"SCRIPT"_s,
                          u"BODY"_s, u"DIV"_s, u"A"_s, u"P"_s, u"I"_s, u"S"_s, u"EM"_s, u"EM"_s,
                          u"IMG"_s, u"BR"_s, u"INPUT"_s, u"SPAN"_s, u"PRE"_s}));
    // Index 8 is the A, counting HTML as 0. Its href is the decoded value, with & where the source
    // has &amp;.
    QCOMPARE(snapshot.elements().at(8).href, u"http://h/item.htm?id=123&x=2"_s);
    QCOMPARE(snapshot.innerHtml(12), u"5");
    QCOMPARE(snapshot.innerHtml(13), u"12");
    QCOMPARE(snapshot.innerHtml(5), u"\n    if (a < b && c > d) { x = \"<EM>\"; }\n  ");
    // The start tag <HTML lang=zh-CN> has 17 characters and the end tag </HTML> 7, together 24.
    QCOMPARE(snapshot.innerHtml(0).size(), snapshot.markup().size() - 24); // less <HTML …> </HTML>
}

void TestDocumentSnapshot::elementSpans()
{
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(
        u"<html><head></head><body><div><a href=\"h\">x<b>y</b></a></div><p>z<br>"
        u"</p></body></html>"_s);
    QCOMPARE(snapshot.markup(),
             u"<HTML><HEAD></HEAD><BODY><DIV><A href=h>x<B>y</B></A></DIV><P>z<BR></P></BODY>"
             u"</HTML>"_s);

    // One entry for each element in start tag order, so the index here is also the index passed to
    // innerHtml().
    const QStringList inner = {
        u"<HEAD></HEAD><BODY><DIV><A href=h>x<B>y</B></A></DIV><P>z<BR></P></BODY>"_s, // HTML
        QString(), // HEAD
        u"<DIV><A href=h>x<B>y</B></A></DIV><P>z<BR></P>"_s, // BODY
        u"<A href=h>x<B>y</B></A>"_s, // DIV
        u"x<B>y</B>"_s, // A
        u"y"_s, // B
        u"z<BR>"_s, // P
        QString(), // BR
    };
    // Checked before the loop so that a wrong element count fails here and not as a puzzling
    // difference in one entry.
    QCOMPARE(snapshot.elements().size(), inner.size());
    QString expectedPageText;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        QCOMPARE(snapshot.innerHtml(i), inner.at(i));
        // The page text is one carriage return plus the inner markup for each element. HEAD and BR
        // are empty and still add their carriage return.
        expectedPageText += u'\r' + inner.at(i);
    }
    QCOMPARE(snapshot.bodyInnerHtml(), inner.at(2));

    // Every element's markup again, CR first: B's markup appears once for each of HTML, BODY,
    // DIV and A.
    const QString pageText = snapshot.pageText();
    QCOMPARE(pageText, expectedPageText);
    QVERIFY(pageText.startsWith(u'\r'));
    QCOMPARE(pageText.count(u"<B>y</B>"), 4);
}

void TestDocumentSnapshot::bodyAndBounds()
{
    // No BODY is made up for a fragment that lacks one, so its body markup is empty although the
    // DIV itself is listed.
    const DocumentSnapshot noBody = DocumentSnapshot::fromHtml(u"<div>x</div>"_s);
    QVERIFY(noBody.bodyInnerHtml().isEmpty());
    QVERIFY(noBody.innerHtml(-1).isEmpty());
    // The fragment has one element, so 0 is the only valid index; -1 and 1 must give an empty
    // result on either side of it.
    QVERIFY(noBody.innerHtml(1).isEmpty());
    QCOMPARE(noBody.innerHtml(0), u"x");

    const DocumentSnapshot empty;
    QVERIFY(empty.markup().isEmpty());
    QVERIFY(empty.elements().isEmpty());
    QVERIFY(empty.pageText().isEmpty());
    QVERIFY(empty.bodyInnerHtml().isEmpty());

    const DocumentSnapshot upperBody
        = DocumentSnapshot::fromHtml(u"<HTML><BODY>a <b>b</b></BODY></HTML>"_s);
    QCOMPARE(upperBody.bodyInnerHtml(), u"a <B>b</B>");
}

void TestDocumentSnapshot::anchors()
{
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(
        u"<body><a href=\"javascript:void(0);\">1</a><a href='javascript:void(0);'>2</a>"
        u"<a href=\"javascript:void(0)\">3</a><area href=\"javascript:void(0);\">"
        u"<A HREF=\"x&amp;y\">4</A><a>5</a><a href=\"\" href=\"z\">6</a></body>"_s);
    QCOMPARE(snapshot.anchorCount(u"javascript:void(0);"), 2); // AREA is no anchor
    // The address must match in full: the third link lacks the semicolon and is counted here, not
    // above.
    QCOMPARE(snapshot.anchorCount(u"javascript:void(0)"), 1);
    // The searched text is compared with the decoded href, so callers pass x&y; the escaped
    // spelling in the next check finds nothing.
    QCOMPARE(snapshot.anchorCount(u"x&y"), 1);
    QCOMPARE(snapshot.anchorCount(u"x&amp;y"), 0);
    QCOMPARE(snapshot.anchorCount(u"z"), 0); // only the first of two href attributes counts
    QCOMPARE(snapshot.anchorCount(u""), 2); // the A without href and the one with href=""
    // BODY is 0 and the three script links are 1 to 3, so AREA is 4: it carries an href in the
    // element list even though anchorCount() passes over it.
    QCOMPARE(snapshot.elements().at(4).tagName, u"AREA"_s);
    QCOMPARE(snapshot.elements().at(4).href, u"javascript:void(0);"_s);
}

void TestDocumentSnapshot::inputs_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("found");

    QTest::newRow("by name") << u"<input type=text name=\"J_AnswerInput\" value=\"\">"_s << true;
    QTest::newRow("by id") << u"<form><INPUT ID='J_AnswerInput'></form>"_s << true;
    QTest::newRow("name as the last attribute") << u"<input name=J_AnswerInput>"_s << true;
    // The whole value has to be equal. This row and the next guard against a search for the name
    // as a mere piece of the markup.
    QTest::newRow("quoted value with a blank") << u"<input name=\"J_AnswerInput x\">"_s << false;
    QTest::newRow("longer name") << u"<input name=J_AnswerInput2>"_s << false;
    QTest::newRow("other attribute") << u"<input class=J_AnswerInput>"_s << false;
    QTest::newRow("not an input") << u"<textarea name=J_AnswerInput></textarea>"_s << false;
    // The name appears in text and an INPUT exists, but the two are unrelated, so a search over
    // the whole page would wrongly succeed.
    QTest::newRow("only in text") << u"<p>name=J_AnswerInput</p><input name=x>"_s << false;
    QTest::newRow("second input") << u"<input name=a><br><input id=J_AnswerInput>"_s << true;
}

void TestDocumentSnapshot::inputs()
{
    QFETCH(QString, html);
    QFETCH(bool, found);

    QCOMPARE(DocumentSnapshot::fromHtml(html).hasInput(u"J_AnswerInput"), found);
}

void TestDocumentSnapshot::activeElementHref()
{
    DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(u"<a href=x>y</a>"_s, u"x"_s);
    QCOMPARE(snapshot.activeElementHref(), u"x"_s);
    // The active href is kept beside the markup: changing it to an address that no link has leaves
    // the written page as it was.
    snapshot.setActiveElementHref(u"z"_s);
    QCOMPARE(snapshot.activeElementHref(), u"z"_s);
    QCOMPARE(snapshot.markup(), u"<A href=x>y</A>"_s);
}

void TestDocumentSnapshot::malformedKeepsStructure_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("page in many styles") << manyStylesPage;
    QTest::newRow("nested and unclosed")
        << u"<div><ul><li><a href='x'>1<li>2</ul><p>3<b>4</div><em class=\"a\">5"_s;
    // The </p> in the script and the <b> in the title look like tags, so many prefixes end inside
    // a place where < must not open one.
    QTest::newRow("Chromium form")
        << u"<html><head><script>var s = \"</p>\";</script></head><body><p title=\"a<b>c\">"
           u"x &amp; y&nbsp;z</p><!-- c --><textarea> t </textarea></body></html>"_s;
}

// Every prefix of a page, as a load cut short would give it: no crash, every element a
// well-formed span that its end tag follows, spans nested like the elements, and the result
// read back unchanged.
void TestDocumentSnapshot::malformedKeepsStructure()
{
    QFETCH(QString, html);
    // The bounds take in both the empty prefix and the complete page.
    for (qsizetype length = 0; length <= html.size(); ++length) {
        const DocumentSnapshot snapshot
            = DocumentSnapshot::fromHtml(QStringView(html).first(length));
        const QString &markup = snapshot.markup();
        const QList<DocumentSnapshot::Element> &elements = snapshot.elements();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const DocumentSnapshot::Element &element = elements.at(i);
            // These bounds must come first: a failing check leaves the function, so at(innerStart
            // - 1) and sliced(innerEnd) below are only reached with valid positions.
            QVERIFY2(element.innerStart > 0 && element.innerStart <= element.innerEnd
                         && element.innerEnd <= markup.size(),
                     qPrintable(u"prefix %1, element %2"_s.arg(length).arg(i)));
            QCOMPARE(markup.at(element.innerStart - 1), u'>');
            const QString endTag = u"</"_s + element.tagName + u'>';
            const bool hasEndTag = QStringView(markup).sliced(element.innerEnd).startsWith(endTag);
            // An element without an end tag must be empty. This admits void elements such as BR,
            // whose end tag is never written.
            QVERIFY2(hasEndTag || element.innerStart == element.innerEnd,
                     qPrintable(u"prefix %1, element %2"_s.arg(length).arg(i)));
            // For <DIV><B>x</B></DIV> the DIV spans 5 to 13 and its end tag adds 6, giving 19; the
            // B inside spans 8 to 9.
            const qsizetype outerEnd = element.innerEnd + (hasEndTag ? endTag.size() : 0);
            for (qsizetype j = i + 1; j < elements.size(); ++j) {
                // Later elements start later, so for each pair only two cases are allowed: fully
                // inside element i, or past its end tag. Partly overlapping spans fail both.
                const bool inside = elements.at(j).innerEnd <= element.innerEnd
                    && elements.at(j).innerStart > element.innerStart;
                // Strictly greater, because the start tag of element j itself lies between
                // outerEnd and its content.
                const bool after = elements.at(j).innerStart > outerEnd;
                QVERIFY2(inside || after,
                         qPrintable(u"prefix %1, elements %2 and %3"_s.arg(length).arg(i).arg(j)));
            }
        }
        QCOMPARE(DocumentSnapshot::fromHtml(markup).markup(), markup);
    }
}

// Runs the slots without creating an application object; these tests use no event loop.
QTEST_APPLESS_MAIN(TestDocumentSnapshot)
#include "tst_documentsnapshot.moc"
