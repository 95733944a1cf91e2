#pragma once

#include <QString>

#include "store/Result.h"

namespace ui::install {

// The result of creating one folder level.
enum class FolderResult
{
    Created,
    Exists, // a folder of that name was there already
    Failed, // any other failure (no parent folder, a file of that name, ...)
};

// Creates the folder `path`; its parent folder must exist.
FolderResult createFolder(const QString& path);

// The file named `name` in `folder`: the exact name when it exists, else a file
// whose name matches it ignoring case, else the exact name (a missing file).
QString findFile(const QString& folder, const QString& name);

// Copies `source` to `target` byte for byte unless a file of the target's name
// (ignoring case) exists: an existing target is never overwritten. A missing
// source is skipped silently; a copy that fails names both files and why.
store::Result<> copyIfMissing(const QString& source, const QString& target);

// The folder a typed text names, as store::folderInHome() reads it ("~" is the
// home folder, a relative one is taken in it), in native separators.
QString fullPath(const QString& typed);

// The installation folder offered by default: for an installed program, the
// user's data folder (its program folder is the system's); for a portable
// copy, "C:\Program Files\Kelvoran" on Windows and "Kelvoran" in the home
// folder elsewhere.
QString defaultFolder(const QString& programFolder);
// Whether `folder` lies in a folder that only an administrator may write
// (Windows' Program Files folders; none elsewhere).
bool needsAdministrator(const QString& folder);
// Where a user without administrator rights installs instead
// (%LOCALAPPDATA%\Programs\Kelvoran on Windows; empty elsewhere). Its parent
// folder is made where missing, so that the set-up's one new level is the last.
QString usersOwnFolder();

// The name the program copy takes in the installation folder.
QString programCopyName();
// The name of the command-line companion beside the program.
QString commandLineName();

} // namespace ui::install
