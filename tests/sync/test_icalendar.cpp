/*
 * Tests the iCalendar text layer on its own: WriteICalendar folding long lines, ParseICalendar
 * reading quoted parameters and bare LF line ends, and ParseICalendar refusing malformed, deeply
 * nested and oversized input with an error text.
 */
#include "sync/icalendar.h"

#include <gtest/gtest.h>

using namespace tikvane;

TEST(ICalendar, LongLinesFoldWithoutSplittingCharactersAndReadBack) {
    ICalComponent event{"VEVENT", {}, {}};
    // 40 two-byte UTF-8 characters followed by text that needs escaping give a line past the
    // 75-octet limit, with possible fold points inside a character.
    const QString text = QString(40, QChar(0x00E9)) + QStringLiteral("; a, b\\c\nnext line") + QString(90, QLatin1Char('x'));
    event.addText("SUMMARY", text);
    ICalComponent calendar{"VCALENDAR", {}, {event}};
    const QByteArray written = WriteICalendar(calendar);
    for (const QByteArray &line : written.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.constData();   // 75 octets and the CR
        // Decoding and re-encoding changes a line only if it holds a broken UTF-8 sequence, which
        // a fold inside a character would leave.
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a character was split";
    }
    QString error;
    const auto back = ParseICalendar(written, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->children.size(), 1);
    EXPECT_EQ(back->children[0].text("SUMMARY"), text);
}

TEST(ICalendar, ParametersWithQuotedColonsAndBareLineEnds) {
    const QByteArray text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;TZID=\"Europe/Berlin\";X-A=\"a:b\":20260101T070000\n"
                            "END:VEVENT\nEND:VCALENDAR\n";
    const auto c = ParseICalendar(text);
    ASSERT_TRUE(c);
    // Property and parameter names are looked up here in lower case, so the lookups must ignore
    // case.
    const ICalProperty *p = c->children[0].property("dtstart");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->param("TZID"), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(p->param("x-a"), QStringLiteral("a:b"));
    EXPECT_EQ(p->value, QStringLiteral("20260101T070000"));
}

TEST(ICalendar, BrokenTextIsRefusedWithAReason) {
    const char *cases[] = {
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n",
        "SUMMARY:outside\r\n",
        "BEGIN:VCALENDAR\r\nno colon here\r\nEND:VCALENDAR\r\n",
        "",
    };
    for (const char *text : cases) {
        QString error;
        EXPECT_FALSE(ParseICalendar(QByteArrayView(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    QByteArray deep;
    for (int i = 0; i < 50; ++i)
        deep += "BEGIN:X\r\n";
    EXPECT_FALSE(ParseICalendar(deep));
    EXPECT_FALSE(ParseICalendar(QByteArray(kMaxICalBytes + 1, 'A')));
}
