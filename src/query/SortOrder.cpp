#include "SortOrder.h"

#include <array>
#include <limits>
#include <memory>
#include <utility>

#include <QtEndian>

namespace query {

bool listLess(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return a < b;
}

void sortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(), listLess);
}

namespace {

// The case folding of the first 256 code units, where nearly every listed
// character lies (the texts are decoded from Windows-1252).
const std::array<char16_t, 256>& latin1Folding()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded{};
        for (char16_t u = 0; u < 256; ++u)
            folded[u] = static_cast<char16_t>(QChar::toCaseFolded(u));
        return folded;
    }();
    return table;
}

// Folds a text of ASCII characters only (most list lines) into `out`: capitals
// to small letters, as the folding table does for them. False, with nothing
// written, for a text with any other character.
template <typename Unit> bool foldAscii(QStringView text, Unit* out)
{
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    char16_t all = 0;
    for (qsizetype k = 0; k < size; ++k)
        all |= in[k];
    if (all >= 0x80)
        return false;
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t c = in[k];
        out[k] = static_cast<Unit>(c + (static_cast<char16_t>(c - u'A') < 26 ? 0x20 : 0));
    }
    return true;
}

// Folds `text` into `out`, code unit by code unit, as a case-insensitive
// comparison folds it. False when a folded unit does not fit in a Unit, or the
// text holds a surrogate.
template <typename Unit> bool foldText(QStringView text, Unit* out)
{
    if (foldAscii(text, out))
        return true;
    const std::array<char16_t, 256>& latin1 = latin1Folding();
    for (const QChar c : text) {
        if (c.isSurrogate())
            return false;
        const char16_t u = c.unicode();
        const char16_t folded = u < 256 ? latin1[u] : static_cast<char16_t>(QChar::toCaseFolded(u));
        if constexpr (sizeof(Unit) == 1) {
            if (folded > std::numeric_limits<Unit>::max())
                return false;
        }
        *out++ = static_cast<Unit>(folded);
    }
    return true;
}

// One text in the sort: its place in the list, and the part of its folded
// form that the sort looks at now, eight bytes of units packed big-endian
// (zeros after its end) with the count of its own units in them. Small, so that
// the sort moves little.
struct Entry
{
    quint64 chunk = 0;
    quint32 place = 0;
    quint32 length = 0;
};

// Sorts the texts of the folded buffer `folded`. Two texts whose chunks at one
// depth differ are in the order of those chunks (a text that ends inside a
// chunk has fewer units of its own, and goes first among equal chunks); texts
// whose chunks agree are sorted on at the next depth, so each text is read
// eight bytes at a time and only as far as it needs to be. Texts whose folded
// forms are equal are put in the order of the texts themselves, then by place.
template <typename Unit> class ChunkSort
{
public:
    // `begins` holds where each text's folded form begins in `folded`, and
    // where the last one ends.
    ChunkSort(const Unit* folded, const std::vector<qsizetype>& begins,
              const std::vector<QStringView>& texts)
        : m_folded(folded), m_begins(begins), m_texts(texts)
    {
    }

    void sort(Entry* begin, Entry* end, qsizetype depth)
    {
        for (Entry* e = begin; e != end; ++e)
            setChunk(*e, depth);
        if (end - begin >= RadixFrom)
            radixSort(begin, end);
        else
            std::sort(begin, end, [](const Entry& a, const Entry& b) {
                return a.chunk != b.chunk ? a.chunk < b.chunk : a.length < b.length;
            });
        for (Entry* run = begin; run != end;) {
            Entry* runEnd = run + 1;
            while (runEnd != end && runEnd->chunk == run->chunk && runEnd->length == run->length)
                ++runEnd;
            if (runEnd - run > 1) {
                if (run->length == PerChunk)
                    sort(run, runEnd, depth + 1);
                else
                    sortEqualFoldings(run, runEnd);
            }
            run = runEnd;
        }
    }

private:
    static constexpr qsizetype PerChunk = 8 / sizeof(Unit);
    // From this many texts on, a run is sorted by counting, with no comparison.
    static constexpr qsizetype RadixFrom = 256;

    // Sorts by (chunk, length), a byte of them at a time from the lowest, each
    // pass keeping the order of the one before; a byte that every entry has
    // alike is skipped.
    void radixSort(Entry* begin, Entry* end)
    {
        const auto count = static_cast<std::size_t>(end - begin);
        // Digit 0 is the length, digits 1 to 8 the chunk's bytes from the lowest.
        const auto digit = [](const Entry& e, int d) {
            return d == 0 ? static_cast<std::size_t>(e.length)
                          : static_cast<std::size_t>((e.chunk >> (8 * (d - 1))) & 0xFF);
        };
        std::array<std::array<std::size_t, 256>, 9> starts{};
        for (const Entry* e = begin; e != end; ++e) {
            for (int d = 0; d < 9; ++d)
                ++starts[static_cast<std::size_t>(d)][digit(*e, d)];
        }
        m_scratch.resize(count);
        Entry* from = begin;
        Entry* to = m_scratch.data();
        for (int d = 0; d < 9; ++d) {
            std::array<std::size_t, 256>& start = starts[static_cast<std::size_t>(d)];
            if (std::find(start.begin(), start.end(), count) != start.end())
                continue;
            std::size_t sum = 0;
            for (std::size_t& at : start)
                sum += std::exchange(at, sum);
            for (const Entry* e = from; e != from + count; ++e)
                to[start[digit(*e, d)]++] = *e;
            std::swap(from, to);
        }
        if (from != begin)
            std::copy(from, from + count, begin);
    }

    void setChunk(Entry& entry, qsizetype depth) const
    {
        const qsizetype from = m_begins[entry.place];
        const qsizetype size = m_begins[entry.place + 1] - from;
        const qsizetype offset = depth * PerChunk;
        entry.length = static_cast<quint32>(std::clamp<qsizetype>(size - offset, 0, PerChunk));
        const Unit* units = m_folded + from + offset;
        if constexpr (sizeof(Unit) == 1) {
            if (entry.length == PerChunk) {
                entry.chunk = qFromBigEndian<quint64>(units);
                return;
            }
        }
        quint64 chunk = 0;
        for (quint32 k = 0; k < PerChunk; ++k)
            chunk = (chunk << (8 * sizeof(Unit))) | (k < entry.length ? units[k] : 0);
        entry.chunk = chunk;
    }

    void sortEqualFoldings(Entry* begin, Entry* end) const
    {
        std::sort(begin, end, [this](const Entry& a, const Entry& b) {
            if (const int plain = m_texts[a.place].compare(m_texts[b.place]))
                return plain < 0;
            return a.place < b.place;
        });
    }

    const Unit* m_folded;
    const std::vector<qsizetype>& m_begins;
    const std::vector<QStringView>& m_texts;
    std::vector<Entry> m_scratch; // the radix sort's other buffer
};

template <typename Unit>
std::optional<std::vector<qsizetype>> orderIn(const std::vector<QStringView>& texts,
                                              std::size_t total)
{
    const std::unique_ptr<Unit[]> folded(new Unit[std::max<std::size_t>(total, 1)]);
    std::vector<qsizetype> begins(texts.size() + 1);
    std::vector<Entry> entries(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!foldText(texts[i], folded.get() + begins[i]))
            return std::nullopt;
        begins[i + 1] = begins[i] + texts[i].size();
        entries[i].place = static_cast<quint32>(i);
    }
    ChunkSort<Unit> chunkSort(folded.get(), begins, texts);
    chunkSort.sort(entries.data(), entries.data() + entries.size(), 0);
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries)
        order.push_back(entry.place);
    return order;
}

} // namespace

std::optional<std::vector<qsizetype>> listOrder(const std::vector<QStringView>& texts)
{
    if (texts.size() >= std::numeric_limits<quint32>::max())
        return std::nullopt; // beyond what an entry can number: the plain sort
    std::size_t total = 0;
    for (const QStringView text : texts)
        total += static_cast<std::size_t>(text.size());
    // Folded into bytes when every folded unit fits in one (nearly always, the
    // texts coming from Windows-1252), else into UTF-16 units.
    if (std::optional<std::vector<qsizetype>> order = orderIn<unsigned char>(texts, total))
        return order;
    return orderIn<char16_t>(texts, total);
}

} // namespace query
