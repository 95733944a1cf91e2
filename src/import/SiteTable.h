#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "store/Result.h"

namespace eibi {

// The name under which the update keeps EiBi's code tables in the data
// folder, never that of the user guide.
inline const QString SiteTableFileName = QStringLiteral("eibi-readme.txt");
// The name EiBi publishes them under, beside the season files.
inline const QString PublishedSiteTableName = QStringLiteral("README.TXT");

// The transmitter sites of EiBi's code tables (README.TXT, ISO-8859-1), read
// from the section "IV) Transmitter-site codes". Each country lists its sites:
//
//     IRL: mh-Malin Head, Co. Donegal 55N22'19"-07W20'21"   site "mh": "Malin Head"
//          s-Shannon 52N44'40"-08W55'37"                    site "s": "Shannon"
//     LBY: Sabrata 32N54-13E11                              the only site: "Sabrata"
//     LTU: Sitkunai 55N02'37"-23E48'28" except:             rows without a code
//          v-Viesintos 55N42-24E59                          site "v"
//
// A site's name is the entry up to its first comma, without the coordinates;
// a name holding a control character is left out (and counted).
class SiteTable
{
public:
    // The table of a code-table file; fails when it holds no site section or
    // no site in it.
    static store::Result<SiteTable> read(const QByteArray& bytes);
    static store::Result<SiteTable> readFile(const QString& path);

    // The name of site `code` of `country`; for an empty code, the site of a
    // row that names none: the country's site without a code, or its only
    // site. Nothing when the table does not know it.
    std::optional<QString> siteName(QStringView country, QStringView code) const;

    int countryCount() const { return static_cast<int>(m_countries.size()); }
    // The site names left out because they hold a control character.
    int refusedNames() const { return m_refusedNames; }

private:
    struct Country
    {
        std::optional<QString> uncoded;                 // the site of rows without a code
        std::vector<std::pair<QString, QString>> coded; // code, name
    };

    std::map<QString, Country> m_countries;
    int m_refusedNames = 0;
};

} // namespace eibi
