/*
 * Checks how raw bytes become text under a named charset, one table row per case. Each row gives
 * the bytes, the charset name and the exact text that must come out; a single test function
 * converts and compares. Besides plain Chinese text, the rows pin what malformed bytes, an
 * unusable charset name and input longer than one buffer give. The conversion is a plain call, so
 * no application object or event loop is needed.
 */
#include "bytestotext.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestBytesToText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
};

void TestBytesToText::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("expected");

    // 淘宝试用 in GB2312
    const QByteArray trial = QByteArrayLiteral("\xCC\xD4\xB1\xA6\xCA\xD4\xD3\xC3");
    const QString trialText = u"淘宝试用"_s;

    QTest::newRow("gb2312 chinese") << trial << u"gb2312"_s << trialText;
    QTest::newRow("name in any case") << trial << u"GB2312"_s << trialText;
    QTest::newRow("gbk name") << trial << u"gbk"_s << trialText;
    // 镕 (GBK 0xE946) lies outside GB2312: pages sent as GB2312 carry such characters
    QTest::newRow("gbk character under gb2312")
        << QByteArrayLiteral("\xE9\x46") << u"gb2312"_s << u"镕"_s;
    // A sequence that GB18030 has and GBK lacks still decodes under the name gbk: 81 30 81 30 is
    // U+0080.
    QTest::newRow("four-byte gb18030 sequence")
        << QByteArrayLiteral("\x81\x30\x81\x30") << u"gbk"_s << QString(QChar(0x80));
    QTest::newRow("ascii markup unchanged")
        << QByteArrayLiteral("<A href=\"x.htm?a=1&b=2\">go</A>\r\n") << u"gb2312"_s
        << u"<A href=\"x.htm?a=1&b=2\">go</A>\r\n"_s;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    QTest::newRow("byte invalid everywhere") << QByteArrayLiteral("a\xFF"
                                                                  "b")
                                             << u"gb2312"_s << u"a\uFFFDb"_s;
    // '<' (0x3C) cannot be a trail byte, so only the lead byte is replaced and the markup after it
    // survives.
    QTest::newRow("lead byte without its trail byte") << QByteArrayLiteral("\xCC"
                                                                           "<p>")
                                                      << u"gb2312"_s << u"\uFFFD<p>"_s;
    QTest::newRow("sequence cut off at the end")
        << (trial + QByteArrayLiteral("\xCC")) << u"gb2312"_s << (trialText + u"\uFFFD"_s);
    QTest::newRow("one mark per bad byte")
        << QByteArrayLiteral("\xFF\xFF") << u"gb2312"_s << u"\uFFFD\uFFFD"_s;
    QTest::newRow("other charset by its iconv name")
        << QByteArrayLiteral("\xE6\xB7\x98") << u"utf-8"_s << u"淘"_s;
    QTest::newRow("latin-1") << QByteArrayLiteral("caf\xE9") << u"ISO-8859-1"_s << u"café"_s;
    // 8 bytes and 4 characters, 5000 times: 40,000 bytes in, 20,000 characters out, with nothing
    // lost or doubled between buffers.
    QTest::newRow("longer than one conversion buffer")
        << trial.repeated(5000) << u"gb2312"_s << trialText.repeated(5000);
    // Without a usable charset the result is empty, not the bytes passed through undecoded.
    QTest::newRow("unknown charset") << trial << u"no-such-charset"_s << QString();
    QTest::newRow("empty charset name") << trial << QString() << QString();
    QTest::newRow("empty input") << QByteArray() << u"gb2312"_s << QString();
    // The length is given explicitly, since a plain C string would end at the NUL.
    QTest::newRow("NUL byte kept")
        << QByteArray("a\0b", 3) << u"gb2312"_s << QString::fromLatin1("a\0b", 3);
}

void TestBytesToText::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, charset);
    QFETCH(QString, expected);

    const QString text = BytesToText(bytes, charset);
    // QCOMPARE treats a null and an empty QString as equal, so the rows expecting QString() accept
    // either.
    QCOMPARE(text, expected);
}

QTEST_APPLESS_MAIN(TestBytesToText)
#include "tst_bytestotext.moc"
