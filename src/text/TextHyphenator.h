#pragma once
// TextHyphenator: where words may be hyphenated, from a libhyphen pattern dictionary (the
// system's dictionaries, "hyph_<language>.dic" under /usr/share/hyphen). The layout manager
// uses it when its hyphenation factor is at least kMinimumFactor (CCLayoutManager::
// setHyphenationFactor): it lays each paragraph out with soft hyphens at the break points, so
// that a line may end inside a word, showing a hyphen there. The language is the text's own
// (TextAttribute::Language), never the machine's locale, so a document breaks its lines alike
// everywhere. A language without a dictionary simply gets no hyphenation. Dictionaries are loaded once per language and shared; a loaded
// hyphenator is immutable (use from the main thread).

#include <QList>
#include <QVariant>
#include <QString>

#include <memory>

namespace lw {

class TextHyphenator
{
public:
    // The hyphenation factor (0 none to 1 always) from which hyphenation is on.
    static constexpr float kMinimumFactor = 0.05f;
    static bool isHyphenationOn(float factor) { return factor >= kMinimumFactor; }

    // The system dictionary's hyphenator for the language ("en_US", "en-US" or "en"; tried as
    // given, then the language alone); null when there is no such dictionary or it cannot be
    // read. An empty language means defaultLanguage().
    static std::shared_ptr<const TextHyphenator> forLanguage(const QString &language);
    // The language of text that stores none: English, whatever the machine's locale.
    static QString defaultLanguage() { return QStringLiteral("en_US"); }
    // The language the user works in ("de_DE"), stamped on text when hyphenation is turned on;
    // defaultLanguage() under the C locale.
    static QString userLanguage();
    // The text's language as stored in a Language attribute value ("de-DE", "de_DE" or "de");
    // empty for anything else.
    static QString languageOf(const QVariant &value);
    // A hyphenator of one dictionary file; null when it cannot be read.
    static std::shared_ptr<const TextHyphenator> fromFile(const QString &path);
    // Where forLanguage looks ("/usr/share/hyphen" unless set; an empty path restores that).
    // Setting it forgets the loaded dictionaries.
    static QString dictionaryDirectory();
    static void setDictionaryDirectory(const QString &directory);

    ~TextHyphenator();
    TextHyphenator(const TextHyphenator &) = delete;
    TextHyphenator &operator=(const TextHyphenator &) = delete;

    // Positions i (0 < i < length) in the word before which a hyphen may break it; empty for
    // words too short or not made of letters.
    QList<qsizetype> hyphenationPoints(const QString &word) const;
    // The break positions of every word of the text (offsets into the text, ascending).
    QList<qsizetype> breakPositions(const QString &text) const;
    // The text with a soft hyphen (U+00AD) inserted before each of the ascending positions.
    static QString withSoftHyphens(const QString &text, const QList<qsizetype> &positions);

private:
    struct Dictionary;
    explicit TextHyphenator(std::unique_ptr<Dictionary> dictionary);
    std::unique_ptr<Dictionary> m_dictionary;
};

} // namespace lw
