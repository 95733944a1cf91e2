// The favourites file: its place beside the data file whatever path leads
// there, its writes through a temporary file, and what it reads back.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "favourites/FavouriteList.h"
#include "favourites/FavouritesFile.h"
#include "support/TestSupport.h"

using favourites::FavouritesFile;

// Each slot works in a QTemporaryDir of its own, so no slot sees files another left behind, and
// the folder is removed when the slot returns.
class TestFavouritesFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reading a folder that holds no favourites file is a success, not an error: ok() is true and
    // the list is empty, so a first run needs no file made beforehand.
    void aMissingFileHoldsNoFavourites()
    {
        QTemporaryDir dir;
        const store::Result<QStringList> names = FavouritesFile(dir.path()).read();
        QVERIFY(names.ok());
        QCOMPARE(*names, QStringList());
    }

    void writesInTheOrderAndReadsWhatOthersWrote()
    {
        QTemporaryDir dir;
        const FavouritesFile file(dir.path());
        // The file is written here with QFile directly, not through FavouritesFile, to stand for a
        // list that another program or an editor saved in its own way.
        QFile written(file.path());
        QVERIFY(written.open(QIODevice::WriteOnly));
        // Windows line ends, blank lines, trailing blanks and a repeat.
        written.write("zeta Radio \r\n\r\nAlpha\r\nzeta Radio\nRádio Été\n");
        written.close();
        // The read gives one name per line: line ends of either kind and trailing blanks are cut,
        // the empty line is dropped, and the second "zeta Radio" is dropped as a repeat of the
        // first, which keeps its place.
        QCOMPARE(*file.read(), (QStringList{QStringLiteral("zeta Radio"), QStringLiteral("Alpha"),
                                            QStringLiteral("Rádio Été")}));
        // add returns true for a name that was not yet in the list. The bytes expected after it
        // show the rewrite: names in alphabetical order regardless of case (beta before Rádio,
        // though "R" comes before "b" by code), old lines kept with their own CRLF and trailing
        // blank, and the new line ended by LF alone.
        QCOMPARE(*file.add(QStringLiteral("beta")), true);
        // Each line kept as it was written, the repeat and the blank line gone.
        QCOMPARE(testing::readBytes(file.path()),
                 QStringLiteral("Alpha\r\nbeta\nRádio Été\nzeta Radio \r\n").toUtf8());
        // Removing a name the list does not hold is still a success; its value false says that
        // nothing was removed.
        QCOMPARE(*file.remove(QStringLiteral("nowhere")), false);
        // A name holding a line break gives an error instead of a value, since written as it
        // stands it would read back as two names.
        QVERIFY(!file.add(QStringLiteral("two\nlines")).ok());
    }

    void linesOfAnotherEncodingAreKeptByteForByte()
    {
        QTemporaryDir dir;
        const FavouritesFile file(dir.path());
        QFile written(file.path());
        QVERIFY(written.open(QIODevice::WriteOnly));
        // These bytes are Latin-1 and not valid UTF-8, yet read() gives the same text a UTF-8 file
        // would give, as the comparison below shows.
        written.write("R\xe1"
                      "dio \xc9"
                      "t\xe9"
                      "\nZulu\n"); // Latin-1, as an older editor saved it
        written.close();
        QCOMPARE(*file.read(), (QStringList{QStringLiteral("Rádio Été"), QStringLiteral("Zulu")}));
        // Adding one name and removing another rewrites the file: the untouched Latin-1 line keeps
        // its exact bytes while the new name is written as UTF-8, so one file ends up mixing both
        // encodings.
        QCOMPARE(*file.add(QStringLiteral("Été")), true);
        QCOMPARE(*file.remove(QStringLiteral("Zulu")), true);
        QCOMPARE(testing::readBytes(file.path()), QByteArray("R\xe1"
                                                             "dio \xc9"
                                                             "t\xe9"
                                                             "\n") +
                                                      QStringLiteral("Été\n").toUtf8());
        // A Latin-1 line is found for removal by its decoded text, the same name read() gave for
        // it.
        QCOMPARE(*file.remove(QStringLiteral("Rádio Été")), true);
        QCOMPARE(testing::readBytes(file.path()), QStringLiteral("Été\n").toUtf8());
    }

    void aLinkedListIsWrittenThrough()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QString target = dir.filePath(QStringLiteral("elsewhere/mine.txt"));
        QFile written(target);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write("Alpha\n");
        written.close();
        // Read for the group and nothing for others: the check at the end then tells whether the
        // add kept these flags on the target.
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const FavouritesFile file(dir.path());
        // file.path() becomes a symbolic link to the file in the subfolder before any add.
        MAKE_LINK(target, file.path());
        QVERIFY(file.add(QStringLiteral("Beta")).ok());
        // After the write the path is still a link, not a plain file put in its place, and the
        // target holds both names.
        QVERIFY(QFileInfo(file.path()).isSymLink());
        QCOMPARE(testing::readBytes(target), QByteArray("Alpha\nBeta\n"));
        // The user's own flags aside, which follow the owner's.
        const QFileDevice::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(target) & ~user,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    void aLeftoverTemporaryFileIsReplaced()
    {
        QTemporaryDir dir;
        // A file under the temporary name holding a cut-off line, as an interrupted write could
        // leave it.
        QFile leftover(dir.filePath(FavouritesFile::TempFileName));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a li");
        leftover.close();
        const FavouritesFile file(dir.path());
        QVERIFY(file.add(QStringLiteral("Alpha")).ok());
        // The add writes over the leftover and none of its bytes reach the list; afterwards no
        // file of the temporary name remains.
        QCOMPARE(testing::readBytes(file.path()), QByteArray("Alpha\n"));
        QVERIFY(!QFile::exists(leftover.fileName()));
    }

    void livesWhereTheDataFileReallyIs()
    {
        // The data folder reached through a link: the list is kept beside the
        // data file, where the program finds it by any path.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        // The path given below ends in "link", which leads to "real".
        MAKE_LINK(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link")));
        QVERIFY(
            FavouritesFile(dir.filePath(QStringLiteral("link"))).add(QStringLiteral("Alpha")).ok());
        // The list is found under "real", the folder the link leads to, with the file name
        // Favourites.txt.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("real/Favourites.txt"))));
        QCOMPARE(*FavouritesFile(dir.filePath(QStringLiteral("real"))).read(),
                 QStringList{QStringLiteral("Alpha")});
    }

    void aWriteThatFailsLeavesTheListAsItWas()
    {
        QTemporaryDir dir;
        const FavouritesFile file(dir.path());
        // The first add leaves "Alpha\n", the bytes the failing add must not change.
        QVERIFY(file.add(QStringLiteral("Alpha")).ok());
        // The temporary name taken by a folder: the write cannot start.
        QVERIFY(QDir(dir.path()).mkdir(FavouritesFile::TempFileName + QStringLiteral("/x")) ||
                QDir(dir.path()).mkpath(FavouritesFile::TempFileName + QStringLiteral("/x")));
        const store::Result<bool> added = file.add(QStringLiteral("Beta"));
        QVERIFY(!added.ok());
        // The error message begins with "Cannot write "; the whole message is printed when the
        // check fails.
        QVERIFY2(added.error().message.startsWith(QStringLiteral("Cannot write ")),
                 qPrintable(added.error().message));
        // The file keeps its earlier content: "Beta" is not in it.
        QCOMPARE(testing::readBytes(file.path()), QByteArray("Alpha\n"));
    }

    void theSharedListSignalsChanges()
    {
        QTemporaryDir dir;
        favourites::FavouriteList list;
        QSignalSpy changed(&list, &favourites::FavouriteList::changed);
        // Setting the folder, here one holding no list, emits no changed signal.
        list.setFolder(dir.path());
        QCOMPARE(changed.size(), 0);
        // The name is given with trailing spaces; contains() then finds it without them.
        QVERIFY(list.add(QStringLiteral("Alpha  ")).ok());
        QCOMPARE(changed.size(), 1);
        QVERIFY(list.contains(QStringLiteral("Alpha")));
        // Adding a name already held succeeds but emits nothing, since the list did not change.
        QVERIFY(list.add(QStringLiteral("Alpha")).ok());
        QCOMPARE(changed.size(), 1);
        // Removing it emits a second time, and the list is empty again.
        QVERIFY(list.remove(QStringLiteral("Alpha")).ok());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(list.names(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFavouritesFile)
#include "tst_favourites_file.moc"
