#pragma once

#include <QString>
#include <QStringList>

namespace store {

extern const QString DataFileName; // "Kelvo.Dat"
extern const QString TempFileName; // "~KV.tmp", which a rewrite renames over it

// The data file of `folder`: an existing entry whose name matches "Kelvo.Dat"
// ignoring case (the exact name first), else the folder and "Kelvo.Dat".
QString findDataFile(const QString& folder);

// The folder in which the data file really lies: the canonical folder of its
// target when it is a link, else the canonical form of `folder` (the absolute
// one when it does not exist). The lock, the temporary file and the rename
// work there, whatever path led to the file.
QString canonicalDataFolder(const QString& folder);

// The name filters of the files kept beside the data file, which belong to
// the data folder as the data file does: the kept season files
// ("sked-b26.csv"), EiBi's code table, the favourites, the reminders
// already given and the frequencies chosen to tune.
QStringList keptFilePatterns();

// Whether `path` (links followed) is one of the data folder's own files: the
// data file, its lock, the temporary files of their rewrites or a kept file,
// named in the folder however it is spelled, or the same file by another
// name (a hard link). A write from outside (an export) never replaces one.
bool isDataFolderFile(const QString& folder, const QString& path);

// Whether `programFolder` is an installed program's: a folder "bin" with
// "../share/kelvoran" beside it, the layout an installation makes.
bool isInstalledProgram(const QString& programFolder);

// The folder of the data file for the program in `programFolder`. A portable
// copy keeps it beside itself: its folder holds a data file, or can be
// written and is no installed program's. Otherwise (an installed program, or
// a folder it cannot write that holds no data file) it is `chosenFolder`, the
// folder the set-up chose (read by folderInHome()), or defaultDataFolder() when
// none was chosen.
QString dataFolderFor(const QString& programFolder, const QString& chosenFolder);

// The folder "Kelvoran" in the user's home folder.
QString defaultDataFolder();

// Whether `folder` does not exist yet but could be made: it is missing, and so
// is each missing folder above it up to one that exists and is a folder (not a
// file). Such a data folder reads as an empty data file; only a write makes it.
bool isFolderNotMadeYet(const QString& folder);

// The folder a setting or the set-up's box names: "~" and "~/..." are the home
// folder and a folder in it; any other relative folder is taken in the home
// folder; "$NAME" is no variable. Empty for an empty text.
QString folderInHome(const QString& text);

} // namespace store
