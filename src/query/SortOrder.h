#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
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

// Puts the items from `first` to `last` in the list order of their texts
// (`text(item)` gives a const QString&), as sortLines would, but fast on long
// lists. A few items are put in order by insertion, in place.
template <typename Iterator, typename Text>
void sortByText(Iterator first, Iterator last, Text text)
{
    constexpr std::ptrdiff_t FewItems = 8;
    const std::ptrdiff_t count = last - first;
    if (count < 2)
        return; // in order already (most stations have one line on the air)
    const auto less = [&](const auto& a, const auto& b) { return listLess(text(a), text(b)); };
    if (count <= FewItems) {
        for (Iterator at = first + 1; at != last; ++at)
            std::rotate(std::upper_bound(first, at, *at, less), at, at + 1);
        return;
    }
    std::vector<QStringView> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (Iterator at = first; at != last; ++at)
        texts.emplace_back(text(*at));
    const std::optional<std::vector<qsizetype>> order = listOrder(texts);
    if (!order) {
        std::stable_sort(first, last, less);
        return;
    }
    std::vector<typename std::iterator_traits<Iterator>::value_type> sorted;
    sorted.reserve(static_cast<std::size_t>(count));
    for (const qsizetype place : *order)
        sorted.push_back(std::move(first[place]));
    std::move(sorted.begin(), sorted.end(), first);
}
template <typename Container, typename Text> void sortByText(Container& items, Text text)
{
    sortByText(items.begin(), items.end(), text);
}

} // namespace query
