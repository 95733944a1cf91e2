/*
 * Builds the programme text an import writes for a schedule row from its station, country and site
 * field, and lists the texts earlier imports may have written for the same row. siteOf splits the
 * site field into a country, a code and whether the site is abroad. programmeText looks that
 * site's name up in an optional SiteTable and falls back to codesForm when none is found.
 * programmeForms gathers the current text, the codes form and the first importer's form so a
 * caller can recognise any of them. isNamedForm checks a text's "station - name" shape without
 * knowing the name.
 */
#include "ProgrammeText.h"

#include "SiteTable.h"

namespace eibi {

namespace {

// "Radio France Int. (TWN, site p)", "Radio Vaticana (VTC)", the station alone
// when the row names neither country nor site.
QString codesForm(QStringView station, const SiteRef& site)
{
    QStringList codes;
    if (!site.country.isEmpty())
        codes << site.country;
    if (!site.code.isEmpty())
        codes << QStringLiteral("site ") + site.code;
    QString text = station.toString();
    if (!codes.isEmpty())
        text += QStringLiteral(" (") + codes.join(QStringLiteral(", ")) + u')';
    // Cut to ProgrammeLength like the named form, so the result equals what an import stored.
    return text.left(ProgrammeLength);
}

// What the first importer wrote: "CHN, site b", "CHN", "site b".
QString earlierForm(QStringView itu, QStringView siteField)
{
    QString text = itu.toString();
    if (!siteField.isEmpty()) {
        // The ", " joins only when a country precedes: country "" and site "b" give "site b",
        // country "CHN" alone gives "CHN".
        text += text.isEmpty() ? QStringLiteral("site ") : QStringLiteral(", site ");
        text += siteField;
    }
    return text;
}

} // namespace

SiteRef siteOf(QStringView itu, QStringView siteField)
{
    // A field without '/' is a site of the row's own country; an empty field gives an empty code,
    // for which siteName picks the country's uncoded or only site.
    if (!siteField.startsWith(u'/'))
        return {.country = itu.toString(), .code = siteField.toString(), .abroad = false};
    const QStringView abroad = siteField.mid(1);
    // "/TWN-p": abroad is "TWN-p", the dash is at 3, so the country is "TWN" and the code is "p".
    // "/TWN" has no dash and gives no code.
    const qsizetype dash = abroad.indexOf(u'-');
    if (dash < 0)
        return {.country = abroad.toString(), .code = QString(), .abroad = true};
    return {.country = abroad.first(dash).toString(),
            .code = abroad.mid(dash + 1).toString(),
            .abroad = true};
}

QString programmeText(QStringView station, QStringView itu, QStringView siteField,
                      const SiteTable* sites)
{
    const SiteRef site = siteOf(itu, siteField);
    // Without a table or a country there is no lookup, and the row gets the codes form.
    const std::optional<QString> name =
        sites && !site.country.isEmpty() ? sites->siteName(site.country, site.code) : std::nullopt;
    if (!name)
        return codesForm(station, site);
    QString text = station.toString() + QStringLiteral(" - ") + *name;
    if (site.abroad)
        text += QStringLiteral(" (") + site.country + u')';
    return text.left(ProgrammeLength);
}

bool isNamedForm(QStringView text, QStringView station, QStringView itu, QStringView siteField)
{
    const QString lead = station.toString() + QStringLiteral(" - ");
    // The lead alone ("BBC - " with nothing after it) is not a named form.
    if (!text.startsWith(lead) || text.size() == lead.size())
        return false;
    const SiteRef site = siteOf(itu, siteField);
    // A text cut to its length may have lost the country's brackets.
    return !site.abroad || text.size() >= ProgrammeLength ||
           text.endsWith(QStringLiteral(" (") + site.country + u')');
}

QStringList programmeForms(QStringView station, QStringView itu, QStringView siteField,
                           const SiteTable* sites)
{
    // The current text comes first; removeDuplicates keeps each form's first place.
    QStringList forms{programmeText(station, itu, siteField, sites),
                      codesForm(station, siteOf(itu, siteField)), earlierForm(itu, siteField)};
    forms.removeDuplicates();
    return forms;
}

} // namespace eibi
