/*
 * Holds the command line as a list of words, each marked taken once a reader consumes it, so no
 * word is read twice and finish() can refuse whatever is left. Option readers scan the whole list
 * for "--name" or "--name=value". Positional readers take the first untaken word that is not an
 * option. Every problem goes through fail(), which keeps only the first message, and readers that
 * check ok() return nothing once an error is kept.
 */
#include "Arguments.h"

#include <algorithm>

namespace cli {

Arguments::Arguments(QStringList words)
{
    // Only the first "--" switches modes and is dropped; a later "--" is kept as a positional
    // word.
    bool afterDashes = false;
    for (QString& word : words) {
        if (!afterDashes && word == u"--") {
            afterDashes = true;
            continue;
        }
        m_words.push_back({std::move(word), false, afterDashes});
    }
}

void Arguments::fail(const QString& message)
{
    // The earliest problem is the one reported; later messages are ignored.
    if (m_error.isEmpty())
        m_error = message;
}

std::optional<QString> Arguments::value(const QString& name)
{
    const QStringList given = values(name);
    // Both occurrences were already marked taken by values(), so finish() does not report them
    // again as unknown.
    if (given.size() > 1) {
        fail(QStringLiteral("option %1 is given more than once").arg(name));
        return std::nullopt;
    }
    return ok() && !given.isEmpty() ? std::optional<QString>(given.first()) : std::nullopt;
}

QStringList Arguments::values(const QString& name)
{
    // For "--date", the words "--date 2025-03-30" and "--date=2025-03-30" both give "2025-03-30";
    // "--dates=x" does not start with "--date=" and is left for finish().
    const QString withEquals = name + u'=';
    QStringList found;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        Word& word = m_words[i];
        if (word.taken || !isOption(word))
            continue;
        if (word.text == name) {
            word.taken = true;
            // The next word is the value only when it is untaken and no option, so "--date --json"
            // fails instead of reading "--json" as the date; a word after "--" is no option and
            // can serve as a value.
            if (i + 1 >= m_words.size() || m_words[i + 1].taken || isOption(m_words[i + 1])) {
                fail(QStringLiteral("option %1 needs a value").arg(name));
                return {};
            }
            m_words[i + 1].taken = true;
            found.append(m_words[i + 1].text);
        } else if (word.text.startsWith(withEquals)) {
            word.taken = true;
            found.append(word.text.mid(withEquals.size()));
        }
    }
    // On any error, even one recorded earlier by another reader, the values found are dropped.
    return ok() ? found : QStringList();
}

bool Arguments::flag(const QString& name)
{
    bool found = false;
    for (Word& word : m_words) {
        if (word.taken || !isOption(word))
            continue;
        if (word.text == name) {
            word.taken = true;
            found = true;
        } else if (word.text.startsWith(name + u'=')) {
            word.taken = true;
            fail(QStringLiteral("option %1 takes no value").arg(name));
        }
    }
    return found;
}

std::optional<QString> Arguments::optionalPositional()
{
    if (!ok())
        return std::nullopt;
    // Takes the first untaken non-option word in command-line order; options are read first so
    // that their values are already taken and not mistaken for positionals.
    for (Word& word : m_words) {
        if (word.taken || isOption(word))
            continue;
        word.taken = true;
        return word.text;
    }
    return std::nullopt;
}

std::optional<QString> Arguments::positional(const QString& what)
{
    if (!ok())
        return std::nullopt;
    std::optional<QString> word = optionalPositional();
    if (!word)
        fail(QStringLiteral("missing %1").arg(what));
    return word;
}

std::optional<QDate> Arguments::dateValue(const QString& name, QDate fallback)
{
    const std::optional<QString> text = value(name);
    // An absent option gives the fallback only when no error is kept and the fallback is valid;
    // the default QDate() is invalid, so omitting it yields nullopt.
    if (!text)
        return ok() && fallback.isValid() ? std::optional<QDate>(fallback) : std::nullopt;
    // " 2025-03-30 " reads after trimming, while "30-03-2025" does not fit yyyy-MM-dd and becomes
    // an error.
    const QDate date = QDate::fromString(text->trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        fail(
            QStringLiteral("option %1: \"%2\" is no date of the form YYYY-MM-DD").arg(name, *text));
        return std::nullopt;
    }
    return date;
}

bool Arguments::hasWholeNumberWord() const
{
    return std::any_of(m_words.begin(), m_words.end(), [](const Word& word) {
        // Only untaken words count, and digits only: "-5" and "12a" are not whole numbers here.
        // The empty word is excluded because all_of would be true on it.
        return !word.taken && !word.text.isEmpty() &&
               std::all_of(word.text.begin(), word.text.end(), [](QChar c) { return c.isDigit(); });
    });
}

std::optional<int> Arguments::wholeNumber(const QString& text, int min, int max)
{
    bool isNumber = false;
    // Unlike hasWholeNumberWord, the text is trimmed and toInt accepts a sign, so " -3" reads -3
    // before the range check.
    const int number = text.trimmed().toInt(&isNumber, 10);
    if (!isNumber || number < min || number > max)
        return std::nullopt;
    return number;
}

bool Arguments::finish()
{
    // Every leftover word goes through fail(), but only the first reaches the kept error; an
    // option is named by its part before '='.
    for (const Word& word : m_words) {
        if (word.taken)
            continue;
        if (isOption(word))
            fail(QStringLiteral("unknown option %1").arg(word.text.section(u'=', 0, 0)));
        else
            fail(QStringLiteral("unexpected argument \"%1\"").arg(word.text));
    }
    return ok();
}

} // namespace cli
