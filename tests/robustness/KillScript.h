#pragma once

// The operations of the kill test, shared by the child that performs them and
// the parent that checks what a killed child left. Both draw the same
// operations from the same seed and the same records, so the parent can
// compute every state the child passes through.

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "store/ScheduleRecord.h"
#include "support/TestSupport.h"

namespace killtest {

using Records = std::vector<store::ScheduleRecord>;

struct Operation
{
    enum class Kind
    {
        AppendOne,  // writeRecord(count + 1)
        AppendMany, // appendRecords: one write of several records
        Update,     // writeRecord(n) in place
        Delete,     // deleteRecords: one rewrite without several records
    };
    Kind kind = Kind::AppendOne;
    Records records;         // appended, or the one written in place
    qint32 recordNo = 0;     // Update
    std::set<qint32> doomed; // Delete
};

// A record that no other operation of the run writes: `tag` is unique.
inline store::ScheduleRecord taggedRecord(quint32 tag)
{
    return testing::makeRecord(QStringLiteral("Kill station %1").arg(tag), quint8(tag % 2),
                               QDate(2026, 1, 1).addDays(tag % 300), QDate(2027, 6, 30),
                               quint8((tag * 2) & 0xFE), qint16(tag % 30000),
                               QStringLiteral("%1:%2")
                                   .arg(tag % 24, 2, 10, QLatin1Char('0'))
                                   .arg(tag % 60, 2, 10, QLatin1Char('0')),
                               QStringLiteral("23:59"), QStringLiteral("Programme %1").arg(tag),
                               QStringLiteral("Zone %1").arg(tag % 97));
}

// The operations of one child run, drawn one after the other.
class Script
{
public:
    Script(quint32 seed, Records start) : m_random(seed), m_seed(seed), m_records(std::move(start))
    {
    }

    const Records& records() const { return m_records; }

    // The next operation for the current records (not yet applied).
    Operation next()
    {
        const auto count = static_cast<qint32>(m_records.size());
        Operation op;
        const int pick = draw(0, 99);
        // Keep the file between a few and about a hundred records.
        if (count < 4 || (count < 100 && pick < 25))
            op.kind = Operation::Kind::AppendOne;
        else if (count < 100 && pick < 50)
            op.kind = Operation::Kind::AppendMany;
        else if (pick < 75)
            op.kind = Operation::Kind::Update;
        else
            op.kind = Operation::Kind::Delete;

        switch (op.kind) {
        case Operation::Kind::AppendOne:
            op.records.push_back(newRecord());
            break;
        case Operation::Kind::AppendMany:
            for (int i = draw(2, 8); i > 0; --i)
                op.records.push_back(newRecord());
            break;
        case Operation::Kind::Update:
            op.recordNo = draw(1, count);
            op.records.push_back(newRecord());
            break;
        case Operation::Kind::Delete:
            for (int i = draw(1, 5); i > 0; --i)
                op.doomed.insert(draw(1, count));
            break;
        }
        return op;
    }

    // The records after `op`, or after only the first `appended` of its new
    // records (an append that a crash cut short).
    static Records applied(const Records& before, const Operation& op, std::size_t appended)
    {
        Records after = before;
        switch (op.kind) {
        case Operation::Kind::AppendOne:
        case Operation::Kind::AppendMany:
            after.insert(after.end(), op.records.begin(),
                         op.records.begin() + static_cast<std::ptrdiff_t>(appended));
            break;
        case Operation::Kind::Update:
            after[static_cast<std::size_t>(op.recordNo - 1)] = op.records.front();
            break;
        case Operation::Kind::Delete:
            for (auto it = op.doomed.rbegin(); it != op.doomed.rend(); ++it)
                after.erase(after.begin() + (*it - 1));
            break;
        }
        return after;
    }

    void apply(const Operation& op) { m_records = applied(m_records, op, op.records.size()); }

private:
    int draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    store::ScheduleRecord newRecord() { return taggedRecord(m_seed * 100000u + m_made++); }

    std::mt19937 m_random;
    quint32 m_seed;
    quint32 m_made = 0;
    Records m_records;
};

// A short fingerprint of records (FNV-1a over their bytes), for the reports.
inline quint64 fingerprint(const Records& records)
{
    const QByteArray bytes = testing::fileBytes(records);
    quint64 hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace killtest
