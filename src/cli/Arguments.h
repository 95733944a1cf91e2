#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

namespace cli {

// The words of a command line, taken by the command that reads them.
//
// Options are words starting with "--": "--name value" or "--name=value" for an
// option with a value, "--name" for a flag; a lone "--" ends the options, and
// every word after it is a positional argument. A command takes its options
// first, then its positional arguments, and ends with finish(), which refuses
// whatever it did not take. The first problem met is kept as one line naming
// what is wrong; later calls then give nothing.
class Arguments
{
public:
    explicit Arguments(QStringList words);

    // The value of option `name` ("--date"); nullopt when it is absent (or
    // wrong: given twice, or without a value).
    std::optional<QString> value(const QString& name);
    // Every value of option `name`, which may be given more than once.
    QStringList values(const QString& name);
    // True when flag `name` is given.
    bool flag(const QString& name);

    // The next positional argument; when there is none, the error names `what`.
    std::optional<QString> positional(const QString& what);
    // The next positional argument, or nullopt when there is none (no error).
    std::optional<QString> optionalPositional();

    // Whether a word not yet taken is a whole number ("12"): a record number,
    // or an option's number value.
    bool hasWholeNumberWord() const;
    // Typed readings of an option's value. Absent: `fallback` (nullopt when none
    // is given). Present but unreadable: an error naming the option and the form.
    std::optional<QDate> dateValue(const QString& name, QDate fallback = QDate()); // yyyy-MM-dd
    // A whole number within min..max.
    static std::optional<int> wholeNumber(const QString& text, int min, int max);

    // Refuses every word not taken. True when no problem was met.
    bool finish();

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // Records a problem found by the command (the first one counts).
    void fail(const QString& message);

private:
    struct Word
    {
        QString text;
        bool taken = false;
        bool afterDashes = false; // positional whatever it looks like
    };

    bool isOption(const Word& word) const
    {
        return !word.afterDashes && word.text.startsWith(u"--");
    }

    std::vector<Word> m_words;
    QString m_error;
};

} // namespace cli
