/*
 * Finds the places where words may break, by handing each run of letters to libhyphen and turning
 * its answer into text offsets. forLanguage looks a language up through two caches, one by
 * language name and one by real file, and fromFile does the reading. breakPositions cuts a text
 * into words and collects what hyphenationPoints gives for each; withSoftHyphens takes such
 * offsets and builds the text with the break marks in it. The caches and the directory setting are
 * shared by all callers without a lock.
 */
#include "TextHyphenator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringEncoder>

#include <hyphen.h>

#include <cstdlib>

namespace lw {

namespace {

constexpr QChar kSoftHyphen(0x00AD);
// English conventions where the dictionary sets none: two letters before a break, three after.
constexpr int kLeftMin = 2;
constexpr int kRightMin = 3;

// Built on the first call, so its use does not depend on the order in which static objects are
// initialised.
QString &directoryOverride()
{
    static QString directory;
    return directory;
}

QHash<QString, std::shared_ptr<const TextHyphenator>> &loaded()
{
    static QHash<QString, std::shared_ptr<const TextHyphenator>> cache;
    return cache;
}

// Keyed by canonical path and holding successful loads only, whereas loaded() is keyed by language
// name and also holds nulls.
QHash<QString, std::shared_ptr<const TextHyphenator>> &loadedFiles()
{
    static QHash<QString, std::shared_ptr<const TextHyphenator>> cache;
    return cache;
}

// A language names a file: letters, digits and underscores only.
bool isPlainLanguage(const QString &language)
{
    if (language.isEmpty()) {
        return false;
    }
    for (QChar c : language) {
        // isLetterOrNumber accepts letters of every script, so the limit of 128 keeps the name
        // ASCII. With '/' and '.' refused, the name adds no path steps to the file name built from
        // it.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) {
            return false;
        }
    }
    return true;
}

} // namespace

// Owns the C handle, which stays null when loading fails. Defined here so that the header needs
// nothing from hyphen.h.
struct TextHyphenator::Dictionary {
    HyphenDict *dict = nullptr;
    ~Dictionary()
    {
        if (dict) {
            hnj_hyphen_free(dict);
        }
    }
};

TextHyphenator::TextHyphenator(std::unique_ptr<Dictionary> dictionary)
    : m_dictionary(std::move(dictionary))
{
}

// Defaulted here, where Dictionary is complete; the unique_ptr could not delete it from the
// header.
TextHyphenator::~TextHyphenator() = default;

QString TextHyphenator::dictionaryDirectory()
{
    const QString &set = directoryOverride();
    return set.isEmpty() ? QStringLiteral("/usr/share/hyphen") : set;
}

void TextHyphenator::setDictionaryDirectory(const QString &directory)
{
    directoryOverride() = directory;
    // Both caches go, since their entries came from the former directory. Hyphenators already
    // handed out live on through their shared pointers.
    loaded().clear();
    loadedFiles().clear();
}

std::shared_ptr<const TextHyphenator> TextHyphenator::fromFile(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path)) {
        return nullptr;
    }
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->dict = hnj_hyphen_load(QFile::encodeName(path).constData());
    if (!dictionary->dict) {
        return nullptr;
    }
    // make_shared could not reach the private constructor.
    return std::shared_ptr<const TextHyphenator>(new TextHyphenator(std::move(dictionary)));
}

std::shared_ptr<const TextHyphenator> TextHyphenator::forLanguage(const QString &language)
{
    QString name = language.isEmpty() ? defaultLanguage() : language;
    // Done before the check and the lookup: the check refuses '-', and "en-US" and "en_US" then
    // share one cache entry.
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (!isPlainLanguage(name)) {
        return nullptr;
    }
    auto &cache = loaded();
    if (const auto it = cache.constFind(name); it != cache.constEnd()) {
        return it.value();
    }
    const QDir directory(dictionaryDirectory());
    // Languages whose names lead to one file (the system links de_AT, de_CH and de to de_DE)
    // share one load: a large pattern file takes seconds to read.
    auto &files = loadedFiles();
    const auto load = [&files](const QString &path) -> std::shared_ptr<const TextHyphenator> {
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty()) {
            return nullptr;
        }
        if (const auto it = files.constFind(real); it != files.constEnd()) {
            return it.value();
        }
        std::shared_ptr<const TextHyphenator> read = fromFile(real);
        if (read) {
            files.insert(real, read);
        }
        return read;
    };
    std::shared_ptr<const TextHyphenator> found =
        load(directory.filePath(QStringLiteral("hyph_%1.dic").arg(name)));
    if (!found) {
        const QString alone = name.section(QLatin1Char('_'), 0, 0);
        // "de_AT" falls back to "de"; a name without an underscore has nothing further to try.
        if (alone != name) {
            found = load(directory.filePath(QStringLiteral("hyph_%1.dic").arg(alone)));
        }
    }
    // A missing dictionary is remembered too: no hyphenation, and no search on every layout.
    cache.insert(name, found);
    return found;
}

QString TextHyphenator::userLanguage()
{
    const QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return defaultLanguage();
    }
    return locale.name();
}

QString TextHyphenator::languageOf(const QVariant &value)
{
    // Other types are not converted: a number, say, gives an empty name, which forLanguage takes
    // as the default language.
    if (value.typeId() != QMetaType::QString) {
        return QString();
    }
    QString name = value.toString();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Short plain tags only: the name becomes part of a file name.
    return name.size() <= 16 && isPlainLanguage(name) ? name : QString();
}

QList<qsizetype> TextHyphenator::hyphenationPoints(const QString &word) const
{
    QList<qsizetype> points;
    HyphenDict *dict = m_dictionary ? m_dictionary->dict : nullptr;
    if (!dict || word.size() < kLeftMin + kRightMin) {
        return points;
    }
    for (QChar c : word) {
        if (!c.isLetter() || c.isSurrogate()) {
            return points;
        }
    }
    const QString lower = word.toLower();
    // Lowercasing can change the length (U+0130 becomes two code units), and the break positions
    // would then no longer fit the caller's word.
    if (lower.size() != word.size()) {
        return points;
    }
    QByteArray encoded;
    if (dict->utf8) {
        encoded = lower.toUtf8();
    } else {
        QStringEncoder encoder(dict->cset);
        if (!encoder.isValid()) {
            return points;
        }
        encoded = encoder.encode(lower);
        // One byte per letter, or the break positions would not be letter positions.
        if (encoder.hasError() || encoded.size() != lower.size()) {
            return points;
        }
    }

    // libhyphen asks for a buffer five bytes longer than the word.
    QByteArray hyphens(encoded.size() + 5, '\0');
    char **rep = nullptr;
    int *pos = nullptr;
    int *cut = nullptr;
    const int failed = hnj_hyphen_hyphenate3(dict, encoded.constData(), int(encoded.size()),
                                             hyphens.data(), nullptr, &rep, &pos, &cut, kLeftMin,
                                             kRightMin, kLeftMin, kRightMin);
    if (!failed) {
        // For UTF-8 dictionaries libhyphen answers per character, else per byte; both are the
        // letters of the word here (no surrogates). Breaks that replace letters (non-standard
        // hyphenation) are not taken.
        for (qsizetype i = 0; i + 1 < word.size(); ++i) {
            // An odd value at i allows a break after letter i, so the point is i + 1: with '1' at
            // index 1, "hyphen" gets point 2, "hy-phen". The loop stops one letter early because a
            // break after the last letter is no break.
            if ((hyphens[i] & 1) && !(rep && rep[i])) {
                points.append(i + 1);
            }
        }
    }
    // libhyphen allocates these arrays with malloc and leaves them to the caller. They are
    // released outside the success branch, so a failed call does not leak them; rep has one entry
    // per encoded byte, not per letter.
    if (rep) {
        for (qsizetype i = 0; i < encoded.size(); ++i) {
            std::free(rep[i]);
        }
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    return points;
}

QList<qsizetype> TextHyphenator::breakPositions(const QString &text) const
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isLetter()) {
            ++end;
        }
        // Points count from the start of the word, so its offset is added: in "a hyphen" the word
        // starts at 2, and point 2 becomes position 4. Words are visited left to right, which
        // keeps the result ascending.
        for (qsizetype point : hyphenationPoints(text.mid(i, end - i))) {
            positions.append(i + point);
        }
        i = end;
    }
    return positions;
}

QString TextHyphenator::withSoftHyphens(const QString &text, const QList<qsizetype> &positions)
{
    QString out;
    out.reserve(text.size() + positions.size());
    qsizetype from = 0;
    qsizetype last = -1;
    for (qsizetype at : positions) {
        // Duplicates, positions out of order and those outside the text are skipped, so at - from
        // is never negative. Position 0 is accepted, as last starts at -1.
        if (at <= last || at < 0 || at > text.size()) {
            continue;
        }
        out.append(QStringView(text).mid(from, at - from));
        out.append(kSoftHyphen);
        from = at;
        last = at;
    }
    out.append(QStringView(text).mid(from));
    return out;
}

} // namespace lw
