// Continuous spell checking in the canvas editor: the misspelled words the checker reports are
// marked under their glyphs while checking is on, and nothing is marked while it is off.
#include "CCFieldEditor.h"
#include "CDDText.h"
#include "SpellChecker.h"
#include "ui/CCFieldEditorWidget.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using lw::CCFieldEditor;
using lw::CCFieldEditorWidget;
using lw::CDDText;
using RangeFieldEditorSpelling = CCFieldEditor::Range;

namespace {

struct HookScope {
    ~HookScope()
    {
        CCFieldEditor::hooks() = {};
        CDDText::sharedEditor()->setFrame(QRectF(0.0, 0.0, 100.0, 100.0));
    }
};

// The horizontal extent of the red marks in the widget; empty without any.
QRectF redMarks(CCFieldEditorWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRectF marks;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) {
                marks |= QRectF(x, y, 1, 1);
            }
        }
    }
    return marks;
}

// The runs of columns holding dark glyph pixels (not the red marks), left to right; runs
// closer than `gap` pixels are one.
QList<std::pair<int, int>> inkRuns(CCFieldEditorWidget &widget, int gap)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y) {
            const QColor c = image.pixelColor(x, y);
            ink = qGray(c.rgb()) < 110 && std::abs(c.red() - c.green()) < 40;
        }
        if (!ink) {
            continue;
        }
        if (!runs.isEmpty() && x - runs.last().second <= gap) {
            runs.last().second = x;
        } else {
            runs.append({x, x});
        }
    }
    return runs;
}

// A field editor widget on a shown 800 x 600 view, drawing the document at twice its size.
struct ShownEditor {
    ShownEditor() : widget(&view)
    {
        view.resize(800, 600);
        widget.setDocumentTransform(QTransform(2.0, 0.0, 0.0, 2.0, 10.0, 20.0));
        view.show();
    }
    QWidget view;
    CCFieldEditorWidget widget;
};

} // namespace

TEST(FieldEditorSpellingTest, MisspelledWordsAreMarkedWhileCheckingIsOn)
{
    HookScope scope;
    ShownEditor shown;
    CCFieldEditorWidget &widget = shown.widget;
    CCFieldEditor::hooks().misspelling = [](const QString &text,
                                            qsizetype from) -> std::optional<RangeFieldEditorSpelling> {
        const qsizetype at = text.indexOf(QStringLiteral("wrld"), from);
        return at < 0 ? std::nullopt : std::optional<RangeFieldEditorSpelling>(RangeFieldEditorSpelling{at, 4});
    };

    CDDText text;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20.0);
    const lw::AttributedString::Attributes attributes{{lw::TextAttribute::Font, font}};
    text.setString(lw::CDDString(QStringLiteral("Hello wrld")), &attributes);
    text.startEditing(100.0, 50.0, 300.0, 40.0, lw::textAlignmentLeft, nullptr, false, 0.0, false,
                      false, false);
    ASSERT_TRUE(widget.isContinuousSpellCheckingEnabled()); // the setting is on when unset

    CCFieldEditor *editor = widget.editor();
    const QList<QRectF> word = editor->rangeRects({6, 4});
    ASSERT_EQ(word.size(), 1);
    const QPointF left = widget.widgetPoint(word.first().bottomLeft());
    const QPointF right = widget.widgetPoint(word.first().bottomRight());

    const QRectF marks = redMarks(widget);
    ASSERT_FALSE(marks.isEmpty());
    // Under the misspelled word only, along the bottom of its line.
    EXPECT_GE(marks.left(), left.x() - 2.0);
    EXPECT_LE(marks.right(), right.x() + 2.0);
    EXPECT_GT(marks.width(), (right.x() - left.x()) * 0.8);
    EXPECT_GE(marks.top(), left.y() - 6.0);
    EXPECT_LE(marks.bottom(), left.y() + 2.0);

    widget.toggleContinuousSpellChecking();
    EXPECT_TRUE(redMarks(widget).isEmpty());
    widget.toggleContinuousSpellChecking();
    text.endEditing();
}

TEST(FieldEditorSpellingTest, AMisspeltArabicWordIsMarkedUnderTheWholeWordAsDrawn)
{
    // An Arabic user's checker, as the application sets it up for the user's language.
    const lw::SpellChecker arabic(QStringLiteral("ar"));
    if (!arabic.hasDictionary()) {
        GTEST_SKIP() << "hunspell-ar missing (scripts/setup installs it)";
    }
    HookScope scope;
    ShownEditor shown;
    CCFieldEditorWidget &widget = shown.widget;
    CCFieldEditor::hooks().misspelling = [&arabic](const QString &text, qsizetype from) {
        return arabic.firstMisspelledWord(text, from);
    };

    // "book" spelt right, then a slip: read from the right, the slip is the left word.
    const QString typed = QStringLiteral(u"\u0643\u062A\u0627\u0628 \u0643\u062A\u062A\u062A\u0628\u0628\u0628");
    ASSERT_EQ(arabic.misspelledWords(typed), (QList<RangeFieldEditorSpelling>{{5, 7}}));
    CDDText text;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20.0);
    const lw::AttributedString::Attributes attributes{{lw::TextAttribute::Font, font}};
    text.setString(lw::CDDString(typed), &attributes);
    text.startEditing(100.0, 50.0, 300.0, 40.0, lw::textAlignmentLeft, nullptr, false, 0.0, false,
                      false, false);
    ASSERT_TRUE(widget.isContinuousSpellCheckingEnabled());

    const QList<std::pair<int, int>> words = inkRuns(widget, 12);
    ASSERT_EQ(words.size(), 2) << "two words drawn apart";
    const QRectF marks = redMarks(widget);
    ASSERT_FALSE(marks.isEmpty());
    EXPECT_NEAR(marks.left(), words[0].first, 4.0) << "from the slip's left end";
    EXPECT_NEAR(marks.right(), words[0].second, 4.0) << "to its right end";
    EXPECT_LT(marks.right(), words[1].first) << "and not under the word spelt right";
    text.endEditing();
}

// The red marks inside a band of widget rows.
QRectF redMarksInRows(CCFieldEditorWidget &widget, double top, double bottom)
{
    const QRectF all = redMarks(widget);
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRectF marks;
    for (int y = std::max(0, int(top)); y < std::min(image.height(), int(bottom)); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) {
                marks |= QRectF(x, y, 1, 1);
            }
        }
    }
    return all.isEmpty() ? QRectF() : marks;
}

TEST(FieldEditorSpellingTest, TypingAsksTheCheckerNothingUntilItPausesThenChecksTheEditedParagraph)
{
    // The system's dictionary judges, counted on its way in.
    const lw::SpellChecker english(QStringLiteral("en_US"));
    if (!english.hasDictionary()) {
        GTEST_SKIP() << "hunspell-en-us missing (scripts/setup installs it)";
    }
    HookScope scope;
    ShownEditor shown;
    CCFieldEditorWidget &widget = shown.widget;
    QStringList checked;
    CCFieldEditor::hooks().misspellings = [&](const QString &text) {
        checked.append(text);
        return english.misspelledWords(text);
    };

    CDDText text;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20.0);
    const lw::AttributedString::Attributes attributes{{lw::TextAttribute::Font, font}};
    text.setString(lw::CDDString(QStringLiteral("Helo there\nThe cat sat\nA wrld apart")),
                   &attributes);
    text.startEditing(100.0, 50.0, 360.0, 120.0, lw::textAlignmentLeft, nullptr, false, 0.0,
                      false, false, false);
    ASSERT_TRUE(widget.isContinuousSpellCheckingEnabled());
    CCFieldEditor *editor = widget.editor();
    const auto rowsOf = [&](qsizetype character) {
        const QRectF line = editor->rangeRects({character, 1}).first();
        // The marks lie along the bottom of their line, their dots two pixels high.
        return std::pair{widget.widgetPoint(line.topLeft()).y() + 3.0,
                         widget.widgetPoint(line.bottomLeft()).y() + 1.0};
    };
    const auto [top1, bottom1] = rowsOf(0);
    const auto [top2, bottom2] = rowsOf(11);
    const auto [top3, bottom3] = rowsOf(23);

    // Editing starts with the whole text checked: the first and the last line are marked.
    EXPECT_FALSE(redMarksInRows(widget, top1, bottom1).isEmpty());
    EXPECT_TRUE(redMarksInRows(widget, top2, bottom2).isEmpty());
    EXPECT_FALSE(redMarksInRows(widget, top3, bottom3).isEmpty());
    checked.clear();

    // The caret to the start of the second line, then a slip typed there.
    QTest::keyClick(&widget, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&widget, Qt::Key_Down);
    QTest::keyClicks(&widget, QStringLiteral("Teh "));
    ASSERT_EQ(text.getString().getData(), QStringLiteral("Helo there\nTeh The cat sat\nA wrld apart"));
    // Drawn at once: the other lines keep their marks, the typed slip is not judged yet.
    EXPECT_FALSE(redMarksInRows(widget, top1, bottom1).isEmpty());
    EXPECT_TRUE(redMarksInRows(widget, top2, bottom2).isEmpty());
    EXPECT_FALSE(redMarksInRows(widget, top3, bottom3).isEmpty());
    EXPECT_TRUE(checked.isEmpty()) << "no check on the keys' way";

    // Once typing pauses, the edited paragraph alone is checked and its slip marked.
    EXPECT_TRUE(QTest::qWaitFor([&, top = top2, bottom = bottom2] {
        return !redMarksInRows(widget, top, bottom).isEmpty();
    }));
    EXPECT_EQ(checked, QStringList{QStringLiteral("Teh The cat sat")});
    const QRectF slip = redMarksInRows(widget, top2, bottom2);
    const QList<QRectF> word = editor->rangeRects({11, 3}); // "Teh"
    ASSERT_EQ(word.size(), 1);
    EXPECT_NEAR(slip.left(), widget.widgetPoint(word.first().topLeft()).x(), 3.0);
    EXPECT_NEAR(slip.right(), widget.widgetPoint(word.first().topRight()).x(), 3.0);

    // A letter typed onto the end of the marked word of the last line: the old mark (now too
    // short) goes, and the longer word is marked after the pause.
    QTest::keyClick(&widget, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(&widget, Qt::Key_Left);
    }
    QTest::keyClick(&widget, Qt::Key_Z);
    ASSERT_EQ(text.getString().getData(), QStringLiteral("Helo there\nTeh The cat sat\nA wrldz apart"));
    EXPECT_TRUE(redMarksInRows(widget, top3, bottom3).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&, top = top3, bottom = bottom3] {
        return !redMarksInRows(widget, top, bottom).isEmpty();
    }));
    const QList<QRectF> longer =
        editor->rangeRects({text.getString().getData().indexOf(QStringLiteral("wrldz")), 5});
    ASSERT_EQ(longer.size(), 1);
    EXPECT_NEAR(redMarksInRows(widget, top3, bottom3).right(),
                widget.widgetPoint(longer.first().topRight()).x(), 3.0);
    text.endEditing();
}
