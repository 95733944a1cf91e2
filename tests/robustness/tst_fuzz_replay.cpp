// Replays every input kept for the fuzz targets: the seed corpus and every
// input that ever made a target fail. A target aborts on a failed property, so
// a regression ends this test with the input's name on the last line.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include "FuzzTargets.h"

namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);

const std::pair<const char*, Target> Targets[] = {
    {"datafile", fuzz::fuzzDataFile}, {"readers", fuzz::fuzzReaders},
    {"eibi", fuzz::fuzzEibi},         {"cli_arguments", fuzz::fuzzCliArguments},
    {"parsers", fuzz::fuzzParsers},   {"exports", fuzz::fuzzExports},
};

} // namespace

class TestFuzzReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptInputs_data();
    void keptInputs();
};

void TestFuzzReplay::keptInputs_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    for (int t = 0; t < int(std::size(Targets)); ++t) {
        int inputs = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            const QString folder = QStringLiteral(KELVORAN_FUZZ_DIR "/%1/%2")
                                       .arg(QLatin1String(kind), QLatin1String(Targets[t].first));
            QDirIterator files(folder, QDir::Files | QDir::Hidden);
            while (files.hasNext()) {
                const QString path = files.next();
                QTest::addRow("%s/%s/%s", kind, Targets[t].first,
                              qPrintable(QFileInfo(path).fileName()))
                    << t << path;
                ++inputs;
            }
        }
        if (inputs == 0)
            qFatal("no kept input for the fuzz target %s", Targets[t].first);
    }
}

void TestFuzzReplay::keptInputs()
{
    QFETCH(int, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    QCOMPARE(Targets[target].second(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    std::size_t(bytes.size())),
             0);
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzz_replay.moc"
