#pragma once
// MissingGlyphReport: collects, while it is open, the texts drawn with characters that no
// installed font can show (they would come out as empty boxes), each text once. A print run or
// an export opens one, so the user hears of such a text once per run instead of once per label.
//
// Whether a character can be shown is decided once per character for the whole process, by
// Qt's own font fallback (the fonts the output embeds), so a text drawn again costs one scan of
// its characters. Reports are per thread; an inner report hands what it met to the enclosing
// one instead of telling the user itself.

#include <QString>
#include <QStringList>

namespace lw {

class MissingGlyphReport
{
public:
    // With `publishWhenClosed`, closing the report publishes it (a run's report).
    explicit MissingGlyphReport(bool publishWhenClosed = false);
    // Hands the texts met to the enclosing report, if any.
    ~MissingGlyphReport();
    MissingGlyphReport(const MissingGlyphReport &) = delete;
    MissingGlyphReport &operator=(const MissingGlyphReport &) = delete;

    // The texts met, in the order first drawn.
    const QStringList &texts() const { return m_texts; }
    // One message naming the texts (each cut to a readable length); empty when none.
    QString message() const;
    // Tells the user through the message log (once, when there is something to tell) unless an
    // enclosing report will; answers whether it told.
    bool publish();

    // Called by the text drawers with the object's text; does nothing while no report is open.
    static void noteDrawnText(const QString &text);
    // Whether some installed font has a glyph for the character. Spaces, controls and format
    // characters count as shown.
    static bool isShown(char32_t character);

private:
    void add(const QString &text);

    MissingGlyphReport *m_outer = nullptr;
    bool m_publishWhenClosed = false;
    QStringList m_texts;
    bool m_published = false;
};

} // namespace lw
