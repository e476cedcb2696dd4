#include "Strings.h"

#include "Paths.h"
#include "TextEncoding.h"

#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace lw {

namespace {

// Reads one strings file's text. A failed entry is reported with the line it starts on, and
// reading resumes on the next line.
class StringsParser
{
public:
    explicit StringsParser(const QString &text) : m_text(text) {}

    QHash<QString, QString> run(QStringList *problems)
    {
        QHash<QString, QString> entries;
        while (true) {
            if (!skipSpaceAndComments()) {
                problem(problems);
                break;
            }
            if (atEnd()) {
                break;
            }
            const qsizetype entryStart = m_pos;
            const int entryLine = m_line;
            std::optional<std::pair<QString, QString>> entry = parseEntry();
            if (entry) {
                entries.insert(entry->first, entry->second);
                continue;
            }
            m_errorLine = entryLine; // a missing ";" is noticed only on the next line
            problem(problems);
            resumeAfterLineOf(entryStart, entryLine);
        }
        return entries;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }
    QChar take()
    {
        const QChar c = m_text[m_pos++];
        if (c == QLatin1Char('\n')) {
            ++m_line;
        }
        return c;
    }

    bool fail(const QString &message)
    {
        m_error = message;
        m_errorLine = m_line;
        return false;
    }

    void problem(QStringList *problems)
    {
        if (problems) {
            problems->append(QStringLiteral("line %1: %2").arg(m_errorLine).arg(m_error));
        }
    }

    void resumeAfterLineOf(qsizetype entryStart, int entryLine)
    {
        const qsizetype newline = m_text.indexOf(QLatin1Char('\n'), entryStart);
        m_pos = newline < 0 ? m_text.size() : newline + 1;
        m_line = entryLine + 1;
    }

    // False on an unterminated block comment (which runs to the end of the file).
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                take();
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                while (!atEnd() && peek() != QLatin1Char('\n')) {
                    take();
                }
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const int startLine = m_line;
                take();
                take();
                while (!(peek() == QLatin1Char('*') && peek(1) == QLatin1Char('/'))) {
                    if (atEnd()) {
                        m_line = startLine;
                        return fail(QStringLiteral("unterminated comment"));
                    }
                    take();
                }
                take();
                take();
            } else {
                break;
            }
        }
        return true;
    }

    static bool isWordCharacter(QChar c)
    {
        return c.isLetterOrNumber() || QStringView(u"_$+/:.-").contains(c);
    }

    std::optional<std::pair<QString, QString>> parseEntry()
    {
        std::optional<QString> key = parseToken();
        if (!key) {
            return std::nullopt;
        }
        if (!skipSpaceAndComments()) {
            return std::nullopt;
        }
        // `"key";` is the shorthand for a text that is its own translation.
        if (peek() == QLatin1Char(';')) {
            take();
            return std::make_pair(*key, *key);
        }
        if (peek() != QLatin1Char('=')) {
            fail(QStringLiteral("expected \"=\" after the key"));
            return std::nullopt;
        }
        take();
        if (!skipSpaceAndComments()) {
            return std::nullopt;
        }
        std::optional<QString> value = parseToken();
        if (!value || !skipSpaceAndComments()) {
            return std::nullopt;
        }
        if (peek() != QLatin1Char(';')) {
            fail(QStringLiteral("expected \";\" after the value"));
            return std::nullopt;
        }
        take();
        return std::make_pair(*key, *value);
    }

    std::optional<QString> parseToken()
    {
        if (peek() == QLatin1Char('"')) {
            return parseQuoted();
        }
        QString word;
        while (!atEnd() && isWordCharacter(peek())) {
            word += take();
        }
        if (word.isEmpty()) {
            fail(atEnd() ? QStringLiteral("unexpected end of file")
                         : QStringLiteral("unexpected character \"%1\"").arg(peek()));
            return std::nullopt;
        }
        return word;
    }

    std::optional<QString> parseQuoted()
    {
        take(); // opening quote
        QString out;
        while (true) {
            if (atEnd()) {
                fail(QStringLiteral("unterminated quoted text"));
                return std::nullopt;
            }
            const QChar c = take();
            if (c == QLatin1Char('"')) {
                return out;
            }
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            if (atEnd()) {
                continue; // reported as unterminated on the next turn
            }
            const QChar e = take();
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 'a':
                out += QLatin1Char('\a');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'v':
                out += QLatin1Char('\v');
                break;
            case 'U':
            case 'u': {
                char16_t value = 0;
                int digits = 0;
                while (digits < 4 && isHexDigit(peek())) {
                    value = char16_t(value * 16 + hexValue(take()));
                    ++digits;
                }
                if (digits == 0) {
                    fail(QStringLiteral("\\U without hexadecimal digits"));
                    return std::nullopt;
                }
                out += QChar(value);
                break;
            }
            default:
                if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                    int value = e.unicode() - '0';
                    for (int i = 0;
                         i < 2 && peek() >= QLatin1Char('0') && peek() <= QLatin1Char('7'); ++i) {
                        value = value * 8 + (take().unicode() - '0');
                    }
                    out += QChar(char16_t(value));
                } else {
                    out += e; // \" \\ \' and any other character stand for themselves
                }
            }
        }
    }

    static bool isHexDigit(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }
    static int hexValue(QChar c)
    {
        const char16_t u = c.unicode();
        return u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_error;
    int m_errorLine = 0;
};

QString decodeFile(const QByteArray &data, QStringList *problems)
{
    int bomLength = 0;
    const quint32 marked = TextEncoding::encodingFromByteOrderMark(data, &bomLength);
    if (marked == TextEncoding::UTF16BigEndian || marked == TextEncoding::UTF16LittleEndian) {
        bool ok = true;
        const QString text = TextEncoding::decode(data.mid(bomLength), marked, &ok);
        if (!ok && problems) {
            problems->append(QStringLiteral("line 0: the file is not valid UTF-16"));
        }
        return text;
    }
    bool ok = true;
    const QString text = TextEncoding::decode(data, TextEncoding::UTF8, &ok);
    if (!ok && problems) {
        problems->append(QStringLiteral("line 0: the file is not valid UTF-8"));
    }
    return text;
}

// One table in every language of the lookup order, most specific first.
using TableChain = QList<QHash<QString, QString>>;

struct StringsState {
    QMutex mutex;
    QHash<QString, TableChain> tables;
};

StringsState &stateStrings()
{
    static StringsState s;
    return s;
}

QStringList languageOrder()
{
    const QString localeName = QLocale().name(); // "de_CH", "en_US", "C"
    QStringList order;
    const auto add = [&order](const QString &language) {
        if (!language.isEmpty() && language != QLatin1String("C") && !order.contains(language)) {
            order.append(language);
        }
    };
    add(localeName);
    add(localeName.section(QLatin1Char('_'), 0, 0));
    add(QStringLiteral("en"));
    return order;
}

bool isPlainTableName(const QString &table)
{
    return !table.isEmpty() && !table.startsWith(QLatin1Char('.')) &&
           !table.contains(QLatin1Char('/')) && !table.contains(QLatin1Char('\\')) &&
           !table.contains(QChar(0));
}

TableChain loadChain(const QString &table)
{
    TableChain chain;
    if (!isPlainTableName(table)) {
        qWarning("Strings: \"%s\" is not a table name", qUtf8Printable(table));
        return chain;
    }
    const QString stringsDir = Paths::resourcesDir() + QStringLiteral("/strings/");
    for (const QString &language : languageOrder()) {
        const QString path =
            stringsDir + language + QLatin1Char('/') + table + QStringLiteral(".strings");
        QFile file(path);
        if (!file.exists()) {
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Strings: cannot read %s: %s", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
            continue;
        }
        QStringList problems;
        chain.append(Strings::parse(file.readAll(), &problems));
        for (const QString &p : problems) {
            qWarning("Strings: %s, %s (skipped)", qUtf8Printable(path), qUtf8Printable(p));
        }
    }
    return chain;
}

} // namespace

QHash<QString, QString> Strings::parse(const QByteArray &data, QStringList *problems)
{
    const QString text = decodeFile(data, problems);
    return StringsParser(text).run(problems);
}

QString Strings::lookup(const QString &table, const QString &key, const QString &defaultValue)
{
    StringsState &s = stateStrings();
    {
        QMutexLocker lock(&s.mutex);
        auto it = s.tables.find(table);
        if (it == s.tables.end()) {
            it = s.tables.insert(table, loadChain(table));
        }
        for (const QHash<QString, QString> &entries : std::as_const(it.value())) {
            const auto found = entries.constFind(key);
            if (found != entries.constEnd()) {
                return found.value();
            }
        }
    }
    return defaultValue.isEmpty() ? key : defaultValue;
}

void Strings::reload()
{
    StringsState &s = stateStrings();
    QMutexLocker lock(&s.mutex);
    s.tables.clear();
}

} // namespace lw
