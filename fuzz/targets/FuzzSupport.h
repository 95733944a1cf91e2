#pragma once

#include <cstdio>
#include <cstdlib>

#include <QLocale>
#include <QString>

namespace fuzz {

// Ends the run as a finding: the property `what` does not hold.
[[noreturn]] inline void propertyFailed(const char* what, const QString& detail)
{
    std::fprintf(stderr, "property failed: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// A folder of our own for the files a target writes, made once per process.
QString scratchFolder();

// Makes the process's QCoreApplication where there is none yet: the targets
// that talk to a local server, or read a local file through the download, run
// event loops.
void ensureApplication();

// One of several locales whose dates, digits and separators differ.
QLocale localeNumber(unsigned char n);

} // namespace fuzz

#include <QStringList>

namespace fuzz {

// Runs one command of kelvoran-cli's command table on the data folder, as the
// program would after its own options, with a fixed clock and a French locale.
// Output goes to memory. Gives the exit code.
int runCommand(const QString& dataFolder, QStringList words, bool json);

} // namespace fuzz
