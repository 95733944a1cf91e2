/*
 * Tests the 172-byte record layout and the helpers that turn one field into text. The layout test
 * builds a record through the test support helper, writes it with toBytes and compares it with a
 * byte image put together by hand, then reads both images back with fromBytes. The other slots
 * cover four helpers: Windows-1252 encoding into the 52-byte Station field, cutting that field at
 * a double blank, turning the day mask into letters, and turning a fraction of a day into hh:mm.
 * Each row-driven slot reads its columns with QFETCH from the rows its _data function adds.
 */
#include <QtTest>

#include "store/Cp1252.h"
#include "store/ScheduleRecord.h"
#include "store/TextForms.h"
#include "support/TestSupport.h"

using store::ScheduleRecord;

// The 172-byte layout, byte for byte, and the text pieces of one field.
class TestRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutByteForByte();
    void undefinedBytesSurviveARoundTrip();
    void fixedWidthTexts_data();
    void fixedWidthTexts();
    void cutAtDoubleSpace_data();
    void cutAtDoubleSpace();
    void daysText_data();
    void daysText();
    void timeText_data();
    void timeText();
};

void TestRecord::layoutByteForByte()
{
    // A hand-made record: "RFI" on 15400 kHz, 06:30-07:00, 1 March 2026 to
    // 31 March 2026, Monday to Friday, English, programme "News", zone "Africa".
    QByteArray expected(172, ' ');
    // Overwrites bytes in the blank-filled image, so any range that no put call touches must come
    // out of toBytes as blanks.
    const auto put = [&expected](int at, const QByteArray& bytes) {
        expected.replace(at, bytes.size(), bytes);
    };
    put(0, "RFI");
    // The times are little-endian doubles, each a fraction of a day, so the bytes read backwards:
    // 0x3FD1555555555555 is about 0.2708.
    put(52, QByteArray::fromHex("555555555555d13f")); // 23400 / 86400 = 06:30
    put(60, QByteArray::fromHex("abaaaaaaaaaad23f")); // 25200 / 86400 = 07:00
    put(68, QByteArray::fromHex("000000004080e640")); // 46082 = 2026-03-01
    put(76, QByteArray::fromHex("000000000084e640")); // 46112 = 2026-03-31
    put(84, QByteArray::fromHex("7c"));               // Monday..Friday = 4+8+16+32+64
    put(85, QByteArray::fromHex("01"));
    // 15400 is 0x3C28, stored low byte first.
    put(86, QByteArray::fromHex("283c")); // 15400
    put(88, "News");
    put(140, "Africa");

    // 124 is the same Monday-to-Friday mask as byte 84.
    const auto record =
        testing::makeRecord(QStringLiteral("RFI"), 1, QDate(2026, 3, 1), QDate(2026, 3, 31), 124,
                            15400, QStringLiteral("06:30"), QStringLiteral("07:00"),
                            QStringLiteral("News"), QStringLiteral("Africa"));
    // The buffer starts as zeros, so any byte that toBytes leaves unwritten fails against the
    // blank-filled expected image.
    QByteArray bytes(172, '\0');
    record.toBytes(bytes.data());
    QCOMPARE(bytes.toHex(), expected.toHex());
    // Reads the frequency from the hand-made bytes, which checks parsing without relying on
    // toBytes.
    QCOMPARE(ScheduleRecord::fromBytes(expected.constData()).Freq, qint16(15400));
    QVERIFY(ScheduleRecord::fromBytes(bytes.constData()) == record);
}

void TestRecord::undefinedBytesSurviveARoundTrip()
{
    QByteArray bytes(172, '\0');
    // Seven is coprime with 128, so the 172 bytes cover every value from 0x80 to 0xFF at least
    // once. Both the Station text path and toBytes must give those bytes back unchanged.
    for (int i = 0; i < 172; ++i)
        bytes[i] = static_cast<char>(0x80 + (i * 7) % 128);
    const auto record = ScheduleRecord::fromBytes(bytes.constData());
    const QByteArray again = store::cp1252::encode(store::fullText(record.Station));
    QCOMPARE(again, bytes.left(52));
    QByteArray written(172, '\0');
    record.toBytes(written.data());
    QCOMPARE(written, bytes);
}

void TestRecord::fixedWidthTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("three letters")
        << QStringLiteral("BBC") << QByteArray("BBC") + QByteArray(49, ' ');
    // Longer text is cut to the 52 bytes, with no padding left.
    QTest::newRow("sixty letters cut to 52")
        << QString(60, QLatin1Char('x')) << QByteArray(52, 'x');
    QTest::newRow("accents in Windows-1252")
        << QStringLiteral("Radio Élan €") << QByteArray("Radio \xC9lan \x80") + QByteArray(40, ' ');
    // Each character outside Windows-1252 becomes one '?'.
    QTest::newRow("a character it cannot hold")
        << QStringLiteral("Радио") << QByteArray("?????") + QByteArray(47, ' ');
}

void TestRecord::fixedWidthTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    auto record = ScheduleRecord::blank();
    store::setFixedText(record.Station, store::cp1252::encode(text));
    QCOMPARE(QByteArray(record.Station.data(), 52), stored);
}

void TestRecord::cutAtDoubleSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("name") << QStringLiteral("Radio France") << QStringLiteral("Radio France");
    QTest::newRow("two blanks inside")
        << QStringLiteral("Radio  France") << QStringLiteral("Radio");
    QTest::newRow("50 characters")
        << QString(50, QLatin1Char('a')) << QString(50, QLatin1Char('a'));
    // Fifty-one letters leave a single trailing blank, not two, so nothing is cut. Fifty-two
    // letters leave no blank at all.
    QTest::newRow("51 characters: no double blank")
        << QString(51, QLatin1Char('a')) << QString(51, QLatin1Char('a'));
    QTest::newRow("52 characters, full")
        << QString(52, QLatin1Char('a')) << QString(52, QLatin1Char('a'));
    // Text that starts with two blanks cuts to empty.
    QTest::newRow("leading blanks") << QStringLiteral("  x") << QString();
}

void TestRecord::cutAtDoubleSpace()
{
    QFETCH(QString, text);
    QFETCH(QString, cut);
    auto record = ScheduleRecord::blank();
    store::setFixedText(record.Station, store::cp1252::encode(text));
    QCOMPARE(store::cutAtDoubleSpace(record.Station), cut);
}

void TestRecord::daysText_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("text");
    // Bit 1 is Sunday and bit 7 is Saturday, so 254 = 2+4+…+128 sets all seven days.
    QTest::newRow("every day") << 254 << QStringLiteral("SMTWTFS");
    QTest::newRow("bit 0 ignored") << 255 << QStringLiteral("SMTWTFS");
    QTest::newRow("none") << 0 << QStringLiteral("-------");
    QTest::newRow("only bit 0") << 1 << QStringLiteral("-------");
    QTest::newRow("Sunday to Thursday") << 62 << QStringLiteral("SMTWT--");
    QTest::newRow("Monday to Friday") << 124 << QStringLiteral("-MTWTF-");
}

void TestRecord::daysText()
{
    QFETCH(int, mask);
    QFETCH(QString, text);
    QCOMPARE(store::daysText(static_cast<quint8>(mask)), text);
}

void TestRecord::timeText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half past six") << 0.2708333333 << QStringLiteral("06:30");
    QTest::newRow("midnight") << 0.0 << QStringLiteral("00:00");
    // Seconds are dropped rather than rounded up, so 23:59:59 stays 23:59.
    QTest::newRow("23:59:59 drops the seconds") << (86399.0 / 86400) << QStringLiteral("23:59");
    // Whole days are ignored and only the fraction counts: 1.5 gives 12:00.
    QTest::newRow("a day and a half") << 1.5 << QStringLiteral("12:00");
    QTest::newRow("NaN") << std::nan("") << QStringLiteral("??:??");
    QTest::newRow("infinity") << HUGE_VAL << QStringLiteral("??:??");
    // A value of ten million days lies past year 9999, so it gets the same marker as NaN.
    QTest::newRow("beyond year 9999") << 1e7 << QStringLiteral("??:??");
}

void TestRecord::timeText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(store::timeText(value), text);
}

QTEST_APPLESS_MAIN(TestRecord)
#include "tst_record.moc"
