#include "SpellChecker.h"

#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTextBoundaryFinder>

#include <hunspell.hxx>
#include <unicode/ucnv.h>

#include <functional>
#include <string>

namespace lw {

namespace {

constexpr qsizetype kMaxLanguageLength = 64;

QString dictionaryPath(const QString &folder, const QString &language, const char *suffix)
{
    return QDir(folder).filePath(language + QLatin1Char('.') + QLatin1String(suffix));
}

bool isReadableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

bool hasDictionaryFiles(const QString &folder, const QString &language)
{
    return SpellChecker::isValidLanguage(language) &&
           isReadableFile(dictionaryPath(folder, language, "aff")) &&
           isReadableFile(dictionaryPath(folder, language, "dic"));
}

// A word worth checking: at least one letter and no digit.
bool isCheckableWord(QStringView word)
{
    bool hasLetter = false;
    for (const QChar c : word) {
        if (c.isDigit()) {
            return false;
        }
        hasLetter = hasLetter || c.isLetter();
    }
    return hasLetter;
}

// The script a language's dictionary spells; Script_Unknown when not known here (every word
// is then checked).
QChar::Script scriptOfLanguage(const QString &language)
{
    switch (QLocale(language).script()) {
    case QLocale::LatinScript:
        return QChar::Script_Latin;
    case QLocale::CyrillicScript:
        return QChar::Script_Cyrillic;
    case QLocale::GreekScript:
        return QChar::Script_Greek;
    case QLocale::ArabicScript:
        return QChar::Script_Arabic;
    case QLocale::HebrewScript:
        return QChar::Script_Hebrew;
    case QLocale::ArmenianScript:
        return QChar::Script_Armenian;
    case QLocale::GeorgianScript:
        return QChar::Script_Georgian;
    case QLocale::ThaiScript:
        return QChar::Script_Thai;
    case QLocale::DevanagariScript:
        return QChar::Script_Devanagari;
    default:
        return QChar::Script_Unknown;
    }
}

// A word written in another script belongs to a language this dictionary cannot judge.
bool isInScript(QStringView word, QChar::Script script)
{
    if (script == QChar::Script_Unknown) {
        return true;
    }
    for (const QChar c : word) {
        if (c.isLetter() && c.script() != script && c.script() != QChar::Script_Common &&
            c.script() != QChar::Script_Inherited) {
            return false;
        }
    }
    return true;
}

// Calls `visit` with every checkable word that starts at or after `from`, until it answers true.
void forEachWord(const QString &text, qsizetype from, QChar::Script script,
                 const std::function<bool(qsizetype start, qsizetype length)> &visit)
{
    if (from < 0) {
        from = 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const QStringView word = QStringView(text).mid(start, end - start);
        if (start >= from && isCheckableWord(word) && isInScript(word, script) &&
            visit(start, end - start)) {
            return;
        }
        start = end;
    }
}

// A word fit for the dictionary and for one line of the personal list.
bool isAcceptableWord(const QString &word)
{
    if (word.trimmed().isEmpty() || word.size() > 200) {
        return false;
    }
    for (const QChar c : word) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return false;
        }
    }
    return true;
}

} // namespace

struct SpellChecker::Impl {
    QString language;
    QString personalList;
    std::unique_ptr<Hunspell> hunspell;
    QChar::Script script = QChar::Script_Unknown; // the script its words are written in
    UConverter *converter = nullptr; // null for UTF-8 dictionaries
    mutable QMutex mutex;

    ~Impl()
    {
        if (converter) {
            ucnv_close(converter);
        }
    }

    // The word in the dictionary's encoding; nothing when a character has no place in it.
    std::optional<std::string> encode(const QString &word) const
    {
        if (!converter) {
            return word.toStdString();
        }
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter);
        const auto *source = reinterpret_cast<const UChar *>(word.utf16());
        const int32_t needed =
            ucnv_fromUChars(converter, nullptr, 0, source, int32_t(word.size()), &status);
        if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
            return std::nullopt;
        }
        std::string bytes(size_t(needed), '\0');
        status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter);
        ucnv_fromUChars(converter, bytes.data(), needed, source, int32_t(word.size()), &status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return bytes;
    }

    QString decode(const std::string &bytes) const
    {
        if (!converter) {
            return QString::fromStdString(bytes);
        }
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter);
        QString text(qsizetype(bytes.size()) * 2 + 1, Qt::Uninitialized);
        const int32_t length =
            ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                          bytes.data(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status)) {
            return {};
        }
        text.truncate(length);
        return text;
    }

    // Caller holds the mutex.
    bool add(const QString &word)
    {
        const std::optional<std::string> bytes = encode(word);
        if (!bytes) {
            return false;
        }
        hunspell->add(*bytes);
        return true;
    }

    // Caller holds the mutex.
    bool spells(const QString &word) const
    {
        const std::optional<std::string> bytes = encode(word);
        return bytes && hunspell->spell(*bytes);
    }
};

SpellChecker::SpellChecker(const QString &language, const QString &dictionaryFolder)
    : d(std::make_unique<Impl>())
{
    d->language = language;
    d->script = scriptOfLanguage(language);
    if (!hasDictionaryFiles(dictionaryFolder, language)) {
        return;
    }
    const QByteArray aff = QFile::encodeName(dictionaryPath(dictionaryFolder, language, "aff"));
    const QByteArray dic = QFile::encodeName(dictionaryPath(dictionaryFolder, language, "dic"));
    d->hunspell = std::make_unique<Hunspell>(aff.constData(), dic.constData());

    const QString encoding = QString::fromStdString(d->hunspell->get_dict_encoding());
    if (encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
        encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    d->converter = ucnv_open(encoding.toLatin1().constData(), &status);
    if (U_FAILURE(status) || !d->converter) {
        // An encoding we cannot speak: better no checking than every word reported.
        d->converter = nullptr;
        d->hunspell.reset();
        return;
    }
    // A character the dictionary's encoding lacks fails the conversion instead of becoming "?".
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(d->converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
}

SpellChecker::~SpellChecker() = default;

QString SpellChecker::defaultDictionaryFolder()
{
    return QStringLiteral("/usr/share/hunspell");
}

bool SpellChecker::isValidLanguage(const QString &language)
{
    if (language.isEmpty() || language.size() > kMaxLanguageLength) {
        return false;
    }
    for (const QChar c : language) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

QStringList SpellChecker::availableLanguages(const QString &dictionaryFolder)
{
    QStringList languages;
    const QStringList files =
        QDir(dictionaryFolder).entryList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString language = file.chopped(4);
        if (hasDictionaryFiles(dictionaryFolder, language)) {
            languages.append(language);
        }
    }
    return languages;
}

QString SpellChecker::preferredLanguage()
{
    const QString locale = QLocale().name();
    if (hasDictionaryFiles(defaultDictionaryFolder(), locale)) {
        return locale;
    }
    return QStringLiteral("en_US");
}

SpellChecker &SpellChecker::shared()
{
    static SpellChecker checker(preferredLanguage());
    // The user's learnt words, read once with the checker.
    static const bool personal = [] {
        checker.setPersonalWordList(
            QDir(Paths::dataDir()).filePath(QStringLiteral("LearnedWords.txt")));
        return true;
    }();
    Q_UNUSED(personal);
    return checker;
}

QString SpellChecker::language() const
{
    return d->language;
}

bool SpellChecker::hasDictionary() const
{
    return d->hunspell != nullptr;
}

bool SpellChecker::isCorrect(const QString &word) const
{
    if (!d->hunspell || word.isEmpty()) {
        return true;
    }
    QMutexLocker lock(&d->mutex);
    return d->spells(word);
}

bool SpellChecker::hasMisspelling(const QString &text) const
{
    return firstMisspelledWord(text).has_value();
}

std::optional<SpellChecker::Range> SpellChecker::firstMisspelledWord(const QString &text,
                                                                     qsizetype from) const
{
    if (!d->hunspell) {
        return std::nullopt;
    }
    std::optional<Range> found;
    QMutexLocker lock(&d->mutex);
    forEachWord(text, from, d->script, [&](qsizetype start, qsizetype length) {
        if (d->spells(text.mid(start, length))) {
            return false;
        }
        found = Range{start, length};
        return true;
    });
    return found;
}

QList<SpellChecker::Range> SpellChecker::misspelledWords(const QString &text) const
{
    QList<Range> words;
    if (!d->hunspell) {
        return words;
    }
    QMutexLocker lock(&d->mutex);
    forEachWord(text, 0, d->script, [&](qsizetype start, qsizetype length) {
        if (!d->spells(text.mid(start, length))) {
            words.append(Range{start, length});
        }
        return false;
    });
    return words;
}

QStringList SpellChecker::suggestions(const QString &word) const
{
    QStringList answers;
    if (!d->hunspell || word.isEmpty()) {
        return answers;
    }
    QMutexLocker lock(&d->mutex);
    const std::optional<std::string> bytes = d->encode(word);
    if (!bytes) {
        return answers;
    }
    for (const std::string &suggestion : d->hunspell->suggest(*bytes)) {
        const QString decoded = d->decode(suggestion);
        if (!decoded.isEmpty()) {
            answers.append(decoded);
        }
    }
    return answers;
}

bool SpellChecker::ignoreWord(const QString &word)
{
    if (!d->hunspell || !isAcceptableWord(word)) {
        return false;
    }
    QMutexLocker lock(&d->mutex);
    return d->add(word);
}

bool SpellChecker::learnWord(const QString &word)
{
    if (!ignoreWord(word)) {
        return false;
    }
    QString path;
    {
        QMutexLocker lock(&d->mutex);
        path = d->personalList;
    }
    if (path.isEmpty()) {
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    const QByteArray line = word.toUtf8() + '\n';
    return file.write(line) == line.size();
}

void SpellChecker::setPersonalWordList(const QString &path)
{
    QMutexLocker lock(&d->mutex);
    d->personalList = path;
    if (!d->hunspell || path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (isAcceptableWord(word)) {
            d->add(word);
        }
    }
}

QString SpellChecker::personalWordList() const
{
    QMutexLocker lock(&d->mutex);
    return d->personalList;
}

} // namespace lw
