#include <QtTest>

#include "store/OleDate.h"
#include "store/Regional.h"

using store::Regional;

namespace {

QLocale localeNamed(const QString& name)
{
    return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

} // namespace

// Reading and writing dates, times and whole numbers under several locales.
class TestRegional : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readDate_data();
    void readDate();
    void dateTextReadsBack_data();
    void dateTextReadsBack();
    void dateTextForms_data();
    void dateTextForms();
    void readTime_data();
    void readTime();
    void readWholeNumber_data();
    void readWholeNumber();
    void readDecimalKeepsFractions();
};

void TestRegional::readDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused
    const QDate march12(2026, 3, 12);
    const QDate none;
    QTest::newRow("fr short form") << "fr_FR"
                                   << "12/03/2026" << march12;
    QTest::newRow("fr one-digit day and month, two-digit year") << "fr_FR"
                                                                << "1/3/26" << QDate(2026, 3, 1);
    QTest::newRow("fr 30 is 1930") << "fr_FR"
                                   << "1/3/30" << QDate(1930, 3, 1);
    QTest::newRow("fr 29 is 2029") << "fr_FR"
                                   << "1/3/29" << QDate(2029, 3, 1);
    QTest::newRow("fr dashes") << "fr_FR"
                               << "12-03-2026" << march12;
    QTest::newRow("fr dots") << "fr_FR"
                             << "12.03.2026" << march12;
    QTest::newRow("fr blanks around") << "fr_FR"
                                      << "  12/03/2026 " << march12;
    QTest::newRow("fr eight digits jjmmaaaa") << "fr_FR"
                                              << "12032026" << march12;
    QTest::newRow("fr ISO") << "fr_FR"
                            << "2026-03-12" << march12;
    QTest::newRow("fr 31 February") << "fr_FR"
                                    << "31/02/2026" << none;
    QTest::newRow("fr 29 February 2027") << "fr_FR"
                                         << "29/02/2027" << none;
    QTest::newRow("fr 29 February 2028") << "fr_FR"
                                         << "29/02/2028" << QDate(2028, 2, 29);
    QTest::newRow("fr 31 April") << "fr_FR"
                                 << "31/04/2026" << none;
    QTest::newRow("fr month 13") << "fr_FR"
                                 << "12/13/2026" << none;
    QTest::newRow("fr empty") << "fr_FR"
                              << "" << none;
    QTest::newRow("fr marker") << "fr_FR"
                               << "##########" << none;
    QTest::newRow("fr two groups") << "fr_FR"
                                   << "12/03" << none;
    QTest::newRow("fr three-digit year") << "fr_FR"
                                         << "12/03/202" << none;
    QTest::newRow("fr mixed separators") << "fr_FR"
                                         << "12/03-2026" << none;
    QTest::newRow("fr seven digits") << "fr_FR"
                                     << "1203202" << none;
    QTest::newRow("fr sign") << "fr_FR"
                             << "-12/03/2026" << none;
    QTest::newRow("fr year 0") << "fr_FR"
                               << "01/01/0000" << none;
    QTest::newRow("en_US month first") << "en_US"
                                       << "3/12/2026" << march12;
    QTest::newRow("en_US eight digits mmddyyyy") << "en_US"
                                                 << "03122026" << march12;
    QTest::newRow("en_US day 13 as month") << "en_US"
                                           << "13/12/2026" << none;
    QTest::newRow("en_US ISO") << "en_US"
                               << "2026-03-12" << march12;
    QTest::newRow("de short form") << "de_DE"
                                   << "12.03.2026" << march12;
    QTest::newRow("de two-digit year") << "de_DE"
                                       << "12.03.26" << march12;
    QTest::newRow("de eight digits") << "de_DE"
                                     << "12032026" << march12;
    QTest::newRow("C day first") << "C"
                                 << "12/03/2026" << march12;
    QTest::newRow("C ISO") << "C"
                           << "2026-03-12" << march12;
    QTest::newRow("C month name") << "C"
                                  << "12 Mar 2026" << none;
}

void TestRegional::readDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto value = Regional(localeNamed(locale)).readDate(text);
    QCOMPARE(value.has_value(), date.isValid());
    if (value)
        QCOMPARE(store::ole::toDate(*value), std::optional<QDate>(date));
}

void TestRegional::dateTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* name : {"fr_FR", "en_US", "de_DE", "C", "en_GB", "ja_JP", "hu_HU", "sv_SE"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestRegional::dateTextReadsBack()
{
    QFETCH(QString, locale);
    const Regional regional(localeNamed(locale));
    for (const QDate date :
         {QDate(2026, 3, 12), QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(1930, 1, 1),
          QDate(1899, 12, 30), QDate(100, 1, 1), QDate(9999, 12, 31), QDate(2029, 7, 4)}) {
        const QString text = regional.dateText(store::ole::fromDate(date));
        QVERIFY2(text.size() <= 10, qPrintable(text));
        const auto back = regional.readDate(text);
        QVERIFY2(back.has_value(), qPrintable(text));
        QCOMPARE(store::ole::toDate(*back), std::optional<QDate>(date));
    }
    QCOMPARE(regional.dateText(std::nan("")), QStringLiteral("??/??/????"));
    QCOMPARE(regional.dateText(1e12), QStringLiteral("??/??/????"));
}

void TestRegional::dateTextForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("fr") << "fr_FR"
                        << "12/03/2026";
    QTest::newRow("en_US") << "en_US"
                           << "3/12/2026";
    QTest::newRow("de") << "de_DE"
                        << "12.03.2026";
    QTest::newRow("C") << "C"
                       << "2026-03-12";
}

void TestRegional::dateTextForms()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(Regional(localeNamed(locale)).dateText(store::ole::fromDate(QDate(2026, 3, 12))),
             text);
}

void TestRegional::readTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: refused
    QTest::newRow("H:mm") << "6:30" << 6 * 3600 + 1800;
    QTest::newRow("HH:mm") << "06:30" << 6 * 3600 + 1800;
    QTest::newRow("with seconds") << "06:30:15" << 6 * 3600 + 1815;
    QTest::newRow("last minute") << "23:59" << 23 * 3600 + 59 * 60;
    QTest::newRow("midnight") << "00:00" << 0;
    QTest::newRow("blanks around") << " 10:00 " << 36000;
    QTest::newRow("24:00") << "24:00" << -1;
    QTest::newRow("25:00") << "25:00" << -1;
    QTest::newRow("00:60") << "00:60" << -1;
    QTest::newRow("no colon") << "1230" << -1;
    QTest::newRow("one-digit minutes") << "12:5" << -1;
    QTest::newRow("seconds 60") << "12:30:60" << -1;
    QTest::newRow("sign") << "-1:00" << -1;
    QTest::newRow("plus") << "+1:00" << -1;
    QTest::newRow("AM/PM") << "12:30 PM" << -1;
    QTest::newRow("marker") << "#####" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("three-digit hour") << "100:00" << -1;
}

void TestRegional::readTime()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    const auto value = Regional::readTime(text);
    QCOMPARE(value.has_value(), seconds >= 0);
    if (value)
        QCOMPARE(store::ole::secondsOfDay(*value), std::optional<int>(seconds));
}

void TestRegional::readWholeNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");
    QTest::newRow("fr plain") << "fr_FR"
                              << "15400" << true << 15400;
    QTest::newRow("fr leading zeros") << "fr_FR"
                                      << "007" << true << 7;
    QTest::newRow("fr plus sign") << "fr_FR"
                                  << "+15" << true << 15;
    QTest::newRow("fr minus zero") << "fr_FR"
                                   << "-0" << true << 0;
    QTest::newRow("fr blanks") << "fr_FR"
                               << " 7 " << true << 7;
    QTest::newRow("fr 2,5 to even") << "fr_FR"
                                    << "2,5" << true << 2;
    QTest::newRow("fr 3,5 to even") << "fr_FR"
                                    << "3,5" << true << 4;
    QTest::newRow("fr 2,51 up") << "fr_FR"
                                << "2,51" << true << 3;
    QTest::newRow("fr -2,5 to even") << "fr_FR"
                                     << "-2,5" << true << -2;
    QTest::newRow("fr -3,5 to even") << "fr_FR"
                                     << "-3,5" << true << -4;
    QTest::newRow("fr top of range") << "fr_FR"
                                     << "32767" << true << 32767;
    QTest::newRow("fr bottom of range") << "fr_FR"
                                        << "-32768" << true << -32768;
    QTest::newRow("fr rounds out of range") << "fr_FR"
                                            << "32767,5" << false << 0;
    QTest::newRow("fr above range") << "fr_FR"
                                    << "32768" << false << 0;
    QTest::newRow("fr many digits") << "fr_FR"
                                    << "99999999999999999999999" << false << 0;
    QTest::newRow("fr point is no separator") << "fr_FR"
                                              << "1.5" << false << 0;
    QTest::newRow("fr exponent") << "fr_FR"
                                 << "1e5" << false << 0;
    QTest::newRow("fr NaN") << "fr_FR"
                            << "NaN" << false << 0;
    QTest::newRow("fr inf") << "fr_FR"
                            << "inf" << false << 0;
    QTest::newRow("fr group separator") << "fr_FR"
                                        << "1 000" << false << 0;
    QTest::newRow("fr empty") << "fr_FR"
                              << "" << false << 0;
    QTest::newRow("fr sign alone") << "fr_FR"
                                   << "-" << false << 0;
    QTest::newRow("fr separator alone") << "fr_FR"
                                        << "5," << false << 0;
    QTest::newRow("fr letters") << "fr_FR"
                                << "abc" << false << 0;
    QTest::newRow("en 2.5") << "en_US"
                            << "2.5" << true << 2;
    QTest::newRow("en group separator") << "en_US"
                                        << "1,000" << false << 0;
    QTest::newRow("de 2,5") << "de_DE"
                            << "2,5" << true << 2;
    QTest::newRow("C 3.5") << "C"
                           << "3.5" << true << 4;
}

void TestRegional::readWholeNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    const auto read = Regional(localeNamed(locale)).readInt16(text);
    QCOMPARE(read.has_value(), accepted);
    if (read)
        QCOMPARE(int(*read), value);
}

void TestRegional::readDecimalKeepsFractions()
{
    const Regional french(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(french.readDecimal(u"15400,5"), std::optional<double>(15400.5));
    QCOMPARE(french.readDecimal(u" 015400 "), std::optional<double>(15400));
    QVERIFY(!french.readDecimal(u"1e5"));
    QVERIFY(!french.readDecimal(u""));
}

QTEST_APPLESS_MAIN(TestRegional)
#include "tst_regional.moc"
