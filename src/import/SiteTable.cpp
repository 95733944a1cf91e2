/*
 * Parses EiBi's code-table file into site names per country and answers name lookups for rows.
 * read decodes the bytes as Latin-1 and skips lines until the site heading. It then reads country
 * lines ("IRL: ...") and indented continuation lines through readEntry, stopping at the next
 * roman-numeral heading. readFile adds a size-bounded read of a regular file and puts the path in
 * front of a parse failure. siteName then chooses a coded site, the country's uncoded site, or its
 * only site.
 */
#include "SiteTable.h"

#include <QDir>
#include <QRegularExpression>

#include "FileLimits.h"
#include "query/EntryChecks.h"
#include "store/PlatformFile.h"

namespace eibi {

namespace {

// "IV) Transmitter-site codes" opens the section; the next "V) ..." ends it.
bool isSectionHeading(QStringView line)
{
    static const QRegularExpression heading(QStringLiteral("^[IVX]+\\)\\s"));
    return heading.match(line.trimmed().toString()).hasMatch();
}

bool isSiteSection(QStringView line)
{
    const QStringView text = line.trimmed();
    // "site" is required so that a different "IV)" heading does not open the section.
    return text.startsWith(u"IV)") && text.contains(u"site", Qt::CaseInsensitive);
}

struct Entry
{
    QString code; // empty for a site without one
    QString name; // empty when the entry names none
    bool except = false;
};

// "mh-Malin Head, Co. Donegal 55N22'19\"-07W20'21\"" as code "mh", name "Malin
// Head"; "Sitkunai 55N02'37\"-23E48'28\" except:" as name "Sitkunai", except.
Entry readEntry(QString text)
{
    // A code is one to three letters or digits directly followed by a dash, so "mh-Malin Head"
    // splits while "Sitkunai 55N..." keeps its whole text.
    static const QRegularExpression code(QStringLiteral("^([A-Za-z0-9]{1,3})-"));
    // Coordinates start with up to three digits, N or S, and two digits, at the start or after a
    // space, such as " 55N22"; the name ends before them.
    static const QRegularExpression coordinates(QStringLiteral("(^|\\s)\\d{1,3}[NS]\\d{2}"));
    static const QRegularExpression except(QStringLiteral("\\s*except:\\s*$"));
    Entry entry;
    text = text.trimmed();
    // "except:" is stripped first so it never ends up in the name.
    if (const QRegularExpressionMatch found = except.match(text); found.hasMatch()) {
        entry.except = true;
        text.truncate(found.capturedStart());
    }
    if (const QRegularExpressionMatch found = code.match(text); found.hasMatch()) {
        entry.code = found.captured(1);
        text.remove(0, found.capturedLength());
    }
    // "Malin Head, Co. Donegal ..." is cut to "Malin Head" before the coordinates are looked for.
    if (const qsizetype comma = text.indexOf(u','); comma >= 0)
        text.truncate(comma);
    if (const QRegularExpressionMatch found = coordinates.match(text); found.hasMatch())
        text.truncate(found.capturedStart());
    entry.name = text.trimmed();
    return entry;
}

} // namespace

store::Result<SiteTable> SiteTable::read(const QByteArray& bytes)
{
    static const QRegularExpression countryLine(QStringLiteral("^\\s*([A-Z]{1,3}):(.*)$"));
    SiteTable table;
    const QString text = QString::fromLatin1(bytes);
    bool inSection = false;
    bool sectionFound = false;
    Country* country = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Removing the '\r' lets files with CRLF line ends parse the same way.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!inSection) {
            // sectionFound remembers that the heading was seen, even when nothing follows it.
            inSection = isSiteSection(line);
            sectionFound = sectionFound || inSection;
            continue;
        }
        if (isSectionHeading(line))
            break;
        if (line.trimmed().isEmpty())
            continue;
        QString entryText;
        if (const QRegularExpressionMatch found = countryLine.match(line.toString());
            found.hasMatch()) {
            // operator[] creates the country on its first line; a country that appears again adds
            // to the same entry.
            country = &table.m_countries[found.captured(1)];
            entryText = found.captured(2);
        } else if (country && line.front().isSpace()) {
            entryText = line.toString();
        } else {
            // Any other line ends the country, so indented lines after it are skipped until the
            // next country line.
            country = nullptr; // text that lists no site
            continue;
        }
        const Entry entry = readEntry(entryText);
        if (entry.name.isEmpty())
            continue;
        // A name that would put escape sequences on a terminal or break a line
        // of an export, like a row's own field that holds one.
        if (query::hasControlCharacter(entry.name)) {
            ++table.m_refusedNames;
            continue;
        }
        // Only the first entry without a code or marked "except:" becomes the uncoded site; for
        // LTU that is "Sitkunai". Later such entries are ignored.
        if ((entry.code.isEmpty() || entry.except) && !country->uncoded)
            country->uncoded = entry.name;
        if (!entry.code.isEmpty())
            country->coded.emplace_back(entry.code, entry.name);
    }
    // Countries whose entries all lacked a name or were refused are dropped, so countryCount
    // counts only countries that have a site.
    std::erase_if(table.m_countries, [](const auto& item) {
        return !item.second.uncoded && item.second.coded.empty();
    });
    // A missing heading is reported before an empty section.
    if (!sectionFound)
        return store::failure(QStringLiteral("it holds no section \"IV) Transmitter-site codes\""));
    if (table.m_countries.empty())
        return store::failure(QStringLiteral("its section of transmitter sites lists no site"));
    return table;
}

store::Result<SiteTable> SiteTable::readFile(const QString& path)
{
    // Only a regular file: a FIFO would be waited on, a device read without end.
    const store::Result<QByteArray> bytes =
        store::platform::readRegularFile(path, MaxSiteTableBytes);
    if (!bytes)
        return bytes.error();
    store::Result<SiteTable> table = read(*bytes);
    if (!table)
        return store::failure(QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                              table.message());
    return table;
}

std::optional<QString> SiteTable::siteName(QStringView country, QStringView code) const
{
    const auto found = m_countries.find(country.toString());
    if (found == m_countries.end())
        return std::nullopt;
    const Country& sites = found->second;
    if (code.isEmpty()) {
        if (sites.uncoded)
            return sites.uncoded;
        // With no uncoded site, a single coded site also serves rows without a code; with two or
        // more coded sites, nothing is returned.
        if (sites.coded.size() == 1)
            return sites.coded.front().second;
        return std::nullopt;
    }
    // A linear search, where the first entry with a repeated code wins.
    for (const auto& [siteCode, name] : sites.coded) {
        if (siteCode == code)
            return name;
    }
    return std::nullopt;
}

} // namespace eibi
