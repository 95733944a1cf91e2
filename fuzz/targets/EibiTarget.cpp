// The EiBi row reader and the import of a whole schedule file.

#include <QBuffer>
#include <QByteArray>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "import/EibiImport.h"
#include "import/EibiRows.h"

namespace fuzz {

int fuzzEibi(const std::uint8_t* data, std::size_t size)
{
    // Inputs over 64 KiB are skipped.
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    eibi::RowReader reader(buffer);
    // The header's result is kept, and the rows are read whether or not the header passed.
    const bool header = reader.readHeader().ok();
    eibi::Row row;
    int lastLine = 0;
    while (reader.next(row)) {
        // Line numbers must rise strictly from row to row, and every row must have fields.
        if (row.lineNo <= lastLine || row.fields.isEmpty())
            propertyFailed("row order", QString::number(row.lineNo));
        lastLine = row.lineNo;
        (void)row.hasColumnCount();
    }
    // Read whole: the header passed and no line passed the limit.
    const bool whole = header && reader.status().ok();

    // Both seasons run the full import on the same bytes: the import's success must match the row
    // reader's verdict, a failed read keeps no records, and the summary's count equals the records
    // kept.
    for (const QString& name : {QStringLiteral("A26"), QStringLiteral("B25")}) {
        eibi::ImportOptions options{*eibi::Season::fromName(name)};
        // The parity of the size picks the french option.
        options.french = size % 2 == 0;
        eibi::EibiImport import(options);
        const store::Result<> read = import.read(bytes);
        if (read.ok() != whole)
            propertyFailed("header and limits", read.message());
        if (!read.ok() && !import.records().empty())
            propertyFailed("records kept after a failure", read.message());
        const eibi::ImportSummary summary = import.summary();
        if (summary.records != int(import.records().size()))
            propertyFailed("summary", QString::number(summary.records));
        (void)summary.lines();
        (void)summary.toJson();
    }
    return 0;
}

} // namespace fuzz
