#pragma once

#include <QString>
#include <QStringView>

namespace eibi {

// The region named by an EiBi target code, for the zone of a record: a code of
// the published table ("ME" Middle East), or one of the prefixes C, E, N, S, W
// before a region of the table ("NAm" North America, "SAs" South Asia, "CEu"
// Central Europe). Any other code, such as a country code ("USA"), is given back
// as it stands.
QString targetName(QStringView code);

} // namespace eibi
