// The font of the list lines: chosen by equal advances, with a chain of
// families to fall back on, so that the columns line up on any desktop.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "support/FixedPitch.h"
#include "ui/common/ListHelpers.h"

class TestFixedPitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measureTellsProportionalFromFixed()
    {
        QVERIFY2(!ui::unequalAdvances(QFont(QStringLiteral("DejaVu Sans"))).isEmpty(),
                 "DejaVu Sans (proportional) measured as fixed-pitch");
        const QString fixed = testing::fixedPitchProblem(QFont(QStringLiteral("DejaVu Sans Mono")));
        QVERIFY2(fixed.isEmpty(), qPrintable(fixed));
    }

    void chosenFont_data()
    {
        QTest::addColumn<QString>("preferred"); // empty: the system's fixed-pitch font
        QTest::addColumn<QString>("family");    // the family chosen; empty: any that lines up
        QTest::newRow("the system's fixed-pitch font") << QString() << QString();
        QTest::newRow("a proportional font falls back to the chain")
            << QStringLiteral("DejaVu Sans") << QString();
        QTest::newRow("DejaVu Sans Mono is kept")
            << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("DejaVu Sans Mono");
        // Qt's flag calls it proportional; its lines line up all the same.
        QTest::newRow("Noto Sans Mono is kept")
            << QStringLiteral("Noto Sans Mono") << QStringLiteral("Noto Sans Mono");
    }

    void chosenFont()
    {
        QFETCH(QString, preferred);
        QFETCH(QString, family);
        if (!preferred.isEmpty() && !QFontDatabase::families().contains(preferred)) {
#ifdef Q_OS_WIN
            QSKIP("the Linux fonts of this row are not installed under Windows");
#else
            // The test set-up installs them (fonts-dejavu-core, fonts-noto-mono).
            QFAIL(qPrintable(preferred + u" is not installed (scripts/install-deps.sh "
                                         "--with-tests installs it)"_qs));
#endif
        }

        const QFont font =
            preferred.isEmpty() ? ui::fixedPitchFont() : ui::fixedPitchFontFrom(QFont(preferred));
        const QString problem = testing::fixedPitchProblem(font);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(font.pointSizeF(), 9.75);
        if (!family.isEmpty())
            QCOMPARE(QFontInfo(font).family(), family);
        if (preferred == u"DejaVu Sans")
            QVERIFY2(ui::fixedPitchFamilies().contains(QFontInfo(font).family()),
                     qPrintable(QFontInfo(font).family()));
    }
};

QTEST_MAIN(TestFixedPitch)
#include "tst_fixedpitch.moc"
