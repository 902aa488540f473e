/*
 * Tests the file parser and the two value decoders on byte arrays, without runtime strings or
 * windows. Each test builds a file from the signature line plus a body, parses it, and checks
 * either the per-window lines and resource strings or that data is empty when the file is
 * rejected. Option lines before the first section choose quoted or marker notation. A single fatal
 * line discards the whole file, while skipped lines do not.
 */
#include "app/languagefile.h"

#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// "\r\n" follows the signature here; the signature test shows that a bare "\n" is accepted too.
QByteArray file(const QByteArray &body) { return QByteArray(kLanguageFileSignature) + "\r\n" + body; }

// Returns a static empty vector for an absent window, so callers can call size() on the result
// without checking it first.
const std::vector<LanguageValueLine> &window(const LanguageFileData &d, const char *name) {
    static const std::vector<LanguageValueLine> none;
    const auto it = d.windows.constFind(QString::fromLatin1(name));
    return it == d.windows.constEnd() ? none : *it;
}

TEST(LanguageFile, SignatureMustBeTheExactFirstLine) {
    const QByteArray body = "[TfrmA]\nCaption='x'\n";
    EXPECT_TRUE(ParseLanguageFile(file(body)).data);
    // A UTF-8 BOM before the signature is accepted. A trailing space, a blank first line, a
    // different first line or empty input reject the file.
    EXPECT_TRUE(ParseLanguageFile("\xEF\xBB\xBF" + file(body)).data);                               // BOM
    EXPECT_TRUE(ParseLanguageFile(QByteArray(kLanguageFileSignature) + "\n" + body).data);          // LF
    EXPECT_FALSE(ParseLanguageFile(QByteArray(kLanguageFileSignature) + " \n" + body).data);
    EXPECT_FALSE(ParseLanguageFile("\n" + file(body)).data);
    EXPECT_FALSE(ParseLanguageFile("; Tikvane language file 2\n" + body).data);
    EXPECT_FALSE(ParseLanguageFile({}).data);
    EXPECT_TRUE(ParseLanguageFile(QByteArray(kLanguageFileSignature)).data);   // nothing else is fine
}

TEST(LanguageFile, QuotedNotation) {
    struct Case {
        const char16_t *raw;
        const char16_t *expected;   // nullptr: the value is an error
    } cases[] = {
        {u"'Hello'", u"Hello"},
        {u"'it''s'", u"it's"},
        {u"'a'#13#10'b'", u"a\r\nb"},
        {u"#1055#1088#1080", u"При"},
        {u"#55357#56832", u"😀"},
        {u"#128512", u"😀"},
        {u"'one' + 'two'", u"one\rtwo"},
        {u"'one','two'", u"one\rtwo"},
        {u"  'x'  ", u"x"},
        {u"'a' 'b'", u"ab"},
        {u"", u""},
        {u"''", u""},
        {u"x", u"\r"},
        {u"'unterminated", nullptr},
        {u"'a''", nullptr},
        {u"#", nullptr},
        {u"#x", nullptr},
        {u"'a'#", nullptr},
        {u"#99999999999999999999", nullptr},
    };
    // Quoted pieces double an apostrophe to include one, and #n adds a code point, either directly
    // or as a surrogate pair. Touching pieces join directly, '+' or ',' joins them with CR, and an
    // unquoted word becomes CR.
    for (const Case &c : cases) {
        const auto decoded = DecodeQuotedValue(QStringView(c.raw));
        if (c.expected)
            EXPECT_EQ(decoded, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.raw).toStdString();
        else
            EXPECT_EQ(decoded, std::nullopt) << QString::fromUtf16(c.raw).toStdString();
    }
}

TEST(LanguageFile, MarkerNotation) {
    LanguageMarkers same;
    // With the default markers, a backslash becomes CR, or CR LF when the last argument is true,
    // as resource strings use it.
    EXPECT_EQ(DecodeMarkerValue(QStringLiteral("a\\b"), same, false), "a\rb");
    EXPECT_EQ(DecodeMarkerValue(QStringLiteral("a\\b"), same, true), "a\r\nb");
    LanguageMarkers differ;
    differ.cr = QStringLiteral("|");
    differ.crlf = QStringLiteral("||");
    differ.lf = QStringLiteral("~");
    // The CR marker goes first, so "||" is two CRs.
    EXPECT_EQ(DecodeMarkerValue(QStringLiteral("a|b||c~d"), differ, false), "a\rb\r\rc\nd");
    differ.cr = QStringLiteral("<cr>");
    differ.crlf = QStringLiteral("<crlf>");
    EXPECT_EQ(DecodeMarkerValue(QStringLiteral("a<cr>b<crlf>c~d"), differ, false), "a\rb\r\nc\nd");
    LanguageMarkers empty;
    empty.cr = empty.crlf = empty.lf = QString();
    // Empty markers match nothing, so the backslash stays in the value.
    EXPECT_EQ(DecodeMarkerValue(QStringLiteral("a\\b"), empty, false), "a\\b");
}

TEST(LanguageFile, OptionsSelectTheNotation) {
    struct Case {
        QByteArray options;
        QByteArray value;
        QString expected;
    } cases[] = {
        {"Humanize=1\n", "it's\\here", "it's\rhere"},
        {"humanize=1\n", "a\\b", "a\rb"},
        {"Humanize=1\nHumanizeDivider=<br>\n", "a<br>b\\c", "a\rb\nc"},   // "\" stays the LF marker
        {"Humanize=1\nHumanizeDivider=<br>\nHumanizedCR=<r>\n", "a<br>b<r>c", "a\r\nb\rc"},
        {"Humanize=1\nHumanizedLF=<n>\nHumanizeDivider=|\n", "a|b<n>c", "a\rb\nc"},
        {"HumanizeDivider=|\n", "'a|b'", "a|b"},   // markers count only with a Humanize line
        {"Humanize=0\n", "'a'#10'b'", "a\nb"},
        {"Humanize=true\n", "'q'", "q"},
    };
    for (const Case &c : cases) {
        // Each option set is parsed through a whole file with one TfrmA line. Option names ignore
        // case, while "Humanize=true" keeps quoted notation, since 'q' loses its quotes.
        const auto parsed = ParseLanguageFile(file(c.options + "[TfrmA]\nlb.Caption=" + c.value + "\n"));
        ASSERT_TRUE(parsed.data) << c.options.constData();
        ASSERT_EQ(window(*parsed.data, "TfrmA").size(), 1u);
        EXPECT_EQ(window(*parsed.data, "TfrmA")[0].value, c.expected) << c.options.constData();
    }
}

TEST(LanguageFile, FatalFaultsAbandonTheWholeFile) {
    const QByteArray cases[] = {
        "[TfrmA]\nCaption='ok'\n[(x)TfrmB]\n",
        "[TfrmA]\n=value\n",
        "[TfrmA]\nlb.Caption='open\n",
        "[TfrmA]\nlb.Caption=#\n",
        "[text]\nlng_Dont_Forget_About='Don't forget'\n",   // runtime-string sections are parsed too
        "[RESOURCESTRINGS]\n1000_OK='OK\n",
    };
    // Every body is rejected, including the first, where a fatal line comes after a valid section.
    for (const QByteArray &body : cases)
        EXPECT_FALSE(ParseLanguageFile(file(body)).data) << body.constData();
}

TEST(LanguageFile, SkippedLinesAreNotFatal) {
    // Comments, blank lines, (x) and (!) lines and lines without '=' are skipped. A {remark} is
    // removed from the path, and a second section differing only in case stays separate.
    const auto parsed = ParseLanguageFile(file("; comment\n\n[TfrmA]\n(x)lbOld.Caption='gone'\n(!)lb.Hint='todo'\n"
                                               "no equals sign\n; another\nlb.Caption{remark}='yes'\n"
                                               "lb.Items(2){x.y}='z'\n[tfrmA]\nCaption='other case'\n"));
    ASSERT_TRUE(parsed.data);
    const auto &lines = window(*parsed.data, "TfrmA");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].path, (QStringList{"lb", "Caption"}));
    EXPECT_EQ(lines[0].value, "yes");
    EXPECT_EQ(lines[1].path, (QStringList{"lb", "Items(2)"}));
    EXPECT_EQ(window(*parsed.data, "tfrmA").size(), 1u);   // section names are case-sensitive
}

TEST(LanguageFile, ResourceStrings) {
    // Keys start with a numeric id, and the first line for an id wins, so "1000_Again" is ignored.
    // Non-numeric keys, (x) lines and lines without '=' are skipped.
    const auto parsed = ParseLanguageFile(file("Humanize=1\n[resourcestrings]\n(x)9_Old=x\n1003_SNo=Nein\n"
                                               "1000_SOK=Gut\\so\nbad line\nabc_x=1\n1002_SYes=Ja\n"
                                               "1000_Again=second\n[TfrmA]\nCaption=a\\b\n"));
    ASSERT_TRUE(parsed.data);
    const LanguageFileData &d = *parsed.data;
    EXPECT_EQ(d.resourceString(1000), "Gut\r\nso");   // CR LF in this section
    EXPECT_EQ(d.resourceString(1002), "Ja");
    EXPECT_EQ(d.resourceString(1003), "Nein");
    EXPECT_EQ(d.resourceString(9), std::nullopt);
    EXPECT_EQ(window(d, "TfrmA")[0].value, "a\rb");   // the section ended at the next "["
}

TEST(LanguageFile, SurvivesHostileBytes) {
    // Ten MiB values, NUL bytes, cut UTF-8 and piles of brackets or newlines; each must parse or
    // fail without crashing.
    QByteArray huge(10 * 1024 * 1024, 'a');
    const QByteArray cases[] = {
        file("[TfrmA]\nlb.Caption='" + huge + "'\n"),
        file("Humanize=1\n[TfrmA]\nlb.Caption=" + huge + "\n"),
        file("[TfrmA]\nlb.Caption='" + huge + "\n"),
        file(QByteArray("[Tfrm\0A]\nlb\0.Caption='a\0b'\n", 28)),
        file("[TfrmA]\nlb.Caption='\xE2\x82'\n\xF0\x9F"),
        file("[TfrmA\n[\n[]\n]=\n.=''\n..=''\n(=\n{=''\n"),
        file(QByteArray(100000, '\n')),
        file(QByteArray(100000, '[')),
        file("Humanize=1\nHumanizeDivider=\nHumanizedLF=\n[A]\nx.Caption=\\\\\n"),
    };
    for (const QByteArray &data : cases)
        (void)ParseLanguageFile(data);   // must return, whatever it decides
    // The big quoted value is kept at its full length rather than truncated.
    const auto big = ParseLanguageFile(cases[0]);
    ASSERT_TRUE(big.data);
    EXPECT_EQ(window(*big.data, "TfrmA")[0].value.size(), huge.size());
}

} // namespace
