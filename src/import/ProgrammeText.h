#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace eibi {

class SiteTable;

// The longest programme text an import writes: what the update window's
// programme box holds.
inline constexpr int ProgrammeLength = 50;

// The transmitter site a row's site field names: "b" a site of the station's
// own country `itu`, "/TWN-p" site "p" abroad in TWN, "/TWN" a site abroad in
// TWN without a code.
struct SiteRef
{
    QString country;
    QString code;
    bool abroad = false;
};
SiteRef siteOf(QStringView itu, QStringView siteField);

// The programme text of a row of station `station` (as written to the record),
// country `itu` and site field `siteField`: the station, then " - " and the
// site's name when `sites` knows it, with the country in brackets for a site
// abroad ("Radio France Int. - Paochung (TWN)"); else the codes ("Radio France
// Int. (TWN, site p)", "Radio Vaticana (VTC)"). Cut to ProgrammeLength.
QString programmeText(QStringView station, QStringView itu, QStringView siteField,
                      const SiteTable* sites);

// Every programme text an import writes or wrote for such a row: the text
// above, its codes form, and an earlier import's ("CHN, site b", "CHN",
// "site b").
QStringList programmeForms(QStringView station, QStringView itu, QStringView siteField,
                           const SiteTable* sites);

// Whether `text` is programmeText's form with a site's name for such a row,
// whatever the name: "China Radio Int. - Kashi" for station "China Radio Int."
// and site "ka", "BBC - Zygi (CYP)" for site "/CYP". A row whose site's name
// is not known here keeps a text of this form that a table gave earlier.
bool isNamedForm(QStringView text, QStringView station, QStringView itu, QStringView siteField);

} // namespace eibi
