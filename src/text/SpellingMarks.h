#pragma once
// SpellingMarks: the misspelled words continuous checking marks in an edited text, kept per
// paragraph so that a keystroke costs no check. Each change of the text is matched paragraph by
// paragraph against the last one: unchanged paragraphs keep their words (moved with their
// paragraph); a changed paragraph keeps its words before and after the change and waits to be
// checked again (`checkPending`, run when the editor is idle); new paragraphs wait too.
//
// Ranges are UTF-16 positions of the whole text. Main thread only.

#include "AttributedString.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace lw {

class SpellingMarks
{
public:
    using Range = AttributedString::Range;
    // Every misspelled word of a paragraph's text, in order (positions in that text).
    using Check = std::function<QList<Range>(const QString &paragraph)>;

    // Forgets every paragraph: the next `update` takes the text as new.
    void clear();
    bool isEmpty() const { return m_paragraphs.empty(); }

    // Takes the text as it is now. Answers whether a paragraph waits for a check.
    bool update(const QString &text);
    bool hasPending() const;
    // Checks waiting paragraphs, in order, until about `budget` characters were checked (at
    // least one paragraph); answers whether any still wait.
    bool checkPending(const Check &check, qsizetype budget);

    // The marked words that meet the range (all of them for a range past the text's length).
    QList<Range> marks(Range within) const;

private:
    struct Paragraph {
        QString text;        // without its terminator
        qsizetype start = 0; // in the whole text
        qsizetype terminatorLength = 0;
        QList<Range> words;  // in the paragraph
        bool checked = false;
    };

    std::vector<Paragraph> m_paragraphs;
};

} // namespace lw
