#pragma once
// Font naming of stored documents: the platform names fonts by their PostScript name
// ("Helvetica-Bold", "TimesNewRomanPSMT"); we name them by family, weight and slant. The
// mapping is shared by the keyed-archive and RTF codecs so that both read the same name alike.
// Stateless; the table of installed families is read once per process, at the first call made
// while a QGuiApplication exists (without one, no family counts as installed).

#include <QFont>
#include <QString>

namespace lw {

class PostScriptFontName
{
public:
    PostScriptFontName() = delete;

    // Family without blanks, then "-" and the weight and slant words when the font is not
    // regular: "DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif-SemiboldItalic".
    // A foundry the font database adds to tell families apart ("Nimbus Roman [urw]") is no part
    // of the name: no other machine has it.
    static QString fromFont(const QFont &font);
    // The family without such a foundry.
    static QString familyWithoutFoundry(const QString &family);

    // The font a PostScript name stands for: an installed family whose name without blanks
    // matches (also after dropping an "MT"/"PSMT" ending), else the name split at its capitals;
    // weight and slant from the style words after the last "-". A size that is not a positive
    // number becomes 12 points.
    static QFont toFont(const QString &name, double pointSize);

    // The font as toFont builds it, for callers that make fonts to compare with decoded ones.
    static QFont makeFont(const QString &family, double pointSize, int weight = QFont::Normal,
                          bool italic = false);
};

} // namespace lw
