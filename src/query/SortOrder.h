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
// time. Nullopt when a text holds a surrogate, whose folding takes the pair.
std::optional<std::vector<qsizetype>> listOrder(const std::vector<QStringView>& texts);

// Puts `items` in the list order of their texts (`text(item)` gives a const
// QString&), as sortLines would, but fast on long lists.
template <typename Container, typename Text> void sortByText(Container& items, Text text)
{
    if (items.size() < 2)
        return; // in order already (most stations have one line on the air)
    std::vector<QStringView> texts;
    texts.reserve(static_cast<std::size_t>(items.size()));
    for (const auto& item : items)
        texts.emplace_back(text(item));
    const std::optional<std::vector<qsizetype>> order = listOrder(texts);
    if (!order) {
        std::stable_sort(items.begin(), items.end(),
                         [&](const auto& a, const auto& b) { return listLess(text(a), text(b)); });
        return;
    }
    Container sorted;
    sorted.reserve(items.size());
    for (const qsizetype place : *order)
        sorted.push_back(std::move(items[place]));
    items = std::move(sorted);
}

} // namespace query
