#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

namespace query {

// The one order of every sorted list: by text ignoring case, ties broken by
// plain code-unit order.
bool listLess(const QString& a, const QString& b);

// Sorts in that order, equal lines keeping their order.
void sortLines(QStringList& lines);

// The places of `texts` in that same order, equal texts in their order: each
// text is case-folded once, and the folded texts are sorted eight bytes at a
// time. Nullopt when a text holds a surrogate, whose folding takes the pair
// (and beyond 4,294,967,294 texts); the plain sort then does.
std::optional<std::vector<qsizetype>> listOrder(const std::vector<QStringView>& texts);

// The places 0 to count - 1 of the texts that `text(place)` gives, in that
// same order, equal texts by place. A few texts are put in order by insertion;
// more go through listOrder.
template <typename Text> std::vector<qsizetype> sortedPlaces(qsizetype count, Text text)
{
    constexpr qsizetype FewTexts = 8;
    std::vector<qsizetype> places(static_cast<std::size_t>(count));
    for (qsizetype place = 0; place < count; ++place)
        places[static_cast<std::size_t>(place)] = place;
    const auto less = [&](qsizetype a, qsizetype b) { return listLess(text(a), text(b)); };
    if (count <= FewTexts) {
        for (auto at = places.begin(); at != places.end(); ++at)
            std::rotate(std::upper_bound(places.begin(), at, *at, less), at, at + 1);
        return places;
    }
    std::vector<QStringView> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (qsizetype place = 0; place < count; ++place)
        texts.emplace_back(text(place));
    if (std::optional<std::vector<qsizetype>> order = listOrder(texts))
        return std::move(*order);
    std::stable_sort(places.begin(), places.end(), less);
    return places;
}

// Puts `items` in the list order of their texts (`text(item)` gives a const
// QString&), as sortLines would, but fast on long lists.
template <typename Container, typename Text> void sortByText(Container& items, Text text)
{
    const auto count = static_cast<qsizetype>(items.size());
    if (count < 2)
        return; // in order already (most stations have one line on the air)
    const std::vector<qsizetype> order =
        sortedPlaces(count, [&](qsizetype place) -> const QString& { return text(items[place]); });
    Container sorted;
    sorted.reserve(items.size());
    for (const qsizetype place : order)
        sorted.push_back(std::move(items[place]));
    items = std::move(sorted);
}

} // namespace query
