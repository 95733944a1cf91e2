#pragma once

// What the import and update commands share: reading the languages, and
// reporting how an import into the data folder failed.

#include <QString>

#include "import/EibiImport.h"

namespace cli {

class Arguments;
struct CliContext;

// "fr,en" into the options' languages; an empty text, else what is wrong.
QString readLanguages(const QString& list, eibi::ImportOptions& options);

// Prints an import's failure on stderr and gives its exit code; ExitOk for none.
int reportImportFailure(CliContext& context, const eibi::ImportRun& run);

// "update N ...": a record changed (WriteCommands.cpp).
int runRecordUpdate(CliContext& context, Arguments& arguments);

} // namespace cli
