#pragma once
// SpellChecker: spelling by the system's hunspell dictionaries, one language per checker. A
// language names the pair <folder>/<language>.aff and .dic (default folder /usr/share/hunspell);
// only names made of letters, digits, "_" and "-" are taken, so a language read from a document
// can never name another file. Without a usable dictionary the checker finds nothing misspelled.
//
// Texts are split into words at Unicode word boundaries; a word is checked when it holds a letter
// and no digit (house numbers, postcodes and "2nd" are left alone), and when its letters are of the
// dictionary's own script (an Arabic word is not judged by an English dictionary). Ranges are in UTF-16 units of
// the text, like every text range of the program. Safe to call from any thread: the calls on one
// checker are serialised.

#include "AttributedString.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace lw {

class SpellChecker
{
public:
    using Range = AttributedString::Range;

    explicit SpellChecker(const QString &language,
                          const QString &dictionaryFolder = defaultDictionaryFolder());
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    static QString defaultDictionaryFolder();
    // Letters, digits, "_" and "-" only, at most 64 of them.
    static bool isValidLanguage(const QString &language);
    // The languages with both files in the folder, sorted.
    static QStringList availableLanguages(const QString &dictionaryFolder = defaultDictionaryFolder());
    // The user's locale (en_US when the system has no dictionary for it).
    static QString preferredLanguage();
    // One checker of the preferred language for the whole process, made on first use.
    static SpellChecker &shared();

    QString language() const;
    bool hasDictionary() const;

    // A single word; true without a dictionary.
    bool isCorrect(const QString &word) const;
    bool hasMisspelling(const QString &text) const;
    // The first misspelled word that starts at or after `from`.
    std::optional<Range> firstMisspelledWord(const QString &text, qsizetype from = 0) const;
    // Every misspelled word, in order.
    QList<Range> misspelledWords(const QString &text) const;
    // The dictionary's proposals for a word, best first; empty without a dictionary.
    QStringList suggestions(const QString &word) const;

    // Accepts the word from now on, for this run only. False for an empty word, one holding a
    // line break or a control character, and without a dictionary.
    bool ignoreWord(const QString &word);
    // Accepts the word from now on and appends it to the personal word list (when one is set),
    // so later runs accept it too. False when the word is refused (as above) or cannot be
    // written; the word is then still accepted for this run unless it was refused.
    bool learnWord(const QString &word);
    // The personal word list: UTF-8, one word a line; its words are accepted at once. The
    // shared checker uses "LearnedWords.txt" in the application's data folder.
    void setPersonalWordList(const QString &path);
    QString personalWordList() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lw
