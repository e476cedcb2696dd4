// The label and envelope layout editors: typed values reach the edited copy, the placement and
// the preview; OK hands back the copy, Cancel nothing; refused texts keep the focus.
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "CEnvelopeEditorController.h"
#include "CLabelEditorController.h"
#include "FTDocumentTypes.h"
#include "LayoutEditorRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace lw;

// Points per millimetre, 72 / 25.4. Layouts hold their lengths in points, while the fields show
// millimetres for unit 0 and inches for unit 1, so a typed 60 becomes about 170.08.
const float kMm = 2.8346457f;

// Width and height are in points whatever the unit, which affects just the display. The margins
// and spaces are fixed points too, and the card test relies on the 20 and 10 coming back. "Avery"
// is there so that a change to "Custom" can be seen.
CATemplateFormat makeLayout(const QString &paper, int unit, float width, float height,
                            int columns, int rows, documentType type = documentTypeLabel)
{
    CATemplateFormat layout;
    layout.addLabel(std::make_unique<CALabelFormat>());
    layout.setDocumentType(type);
    layout.setID(QStringLiteral("Start"));
    layout.setManufacturer(QStringLiteral("Avery"));
    layout.setPageSize(paper);
    layout.setUnits(unit);
    layout.setWidth(width);
    layout.setHeight(height);
    layout.setColumns(columns);
    layout.setRows(rows);
    layout.setTopMargin(20);
    layout.setLeftMargin(10);
    layout.setHSpace(5);
    layout.setVSpace(6);
    return layout;
}

// Tags in both editors: 4 name, 6 and 7 width and height. Label editor: 8 corner radius, 10 and 11
// columns and rows, 12 and 13 top and left margin, 14 and 15 horizontal and vertical space, 16 and
// 17 paper width and height. Envelope editor: 10 and 11 window width and height, 12 and 13 its
// bottom and left offset.
QLineEdit *field(LayoutEditorController &editor, int tag)
{
    QLineEdit *f = editor.fieldWithTag(tag);
    EXPECT_NE(f, nullptr) << tag;
    return f;
}

// Types `text` into the field as a user does: focus, replace the text, Return.
void type(LayoutEditorController &editor, int tag, const QString &text)
{
    QLineEdit *f = field(editor, tag);
    f->setFocus();
    f->selectAll();
    // Backspace empties the field by itself, because keyClicks sends nothing for an empty text and
    // the old value would otherwise stay.
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, text);
    // Return finishes the text without moving the focus to another field, so a caller can check
    // afterwards whether the editor kept it there.
    QTest::keyClick(f, Qt::Key_Return);
}

// A shown, active editor pane, so focus behaves as for a user.
template <typename Editor>
struct Shown {
    Editor editor;
    Shown()
    {
        editor.view()->show();
        editor.view()->activateWindow();
        // hasFocus() is true only inside the active window, so the focus checks need this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.view()));
    }
};

// Counts the separate stretches of dark pixels in row y, which must lie inside the image. A
// stretch is counted at its first pixel, so light, dark, dark, light, dark gives 2, and one that
// reaches the right edge counts as well.
int darkRuns(const QImage &image, int y)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        // The alpha test is needed because a transparent black pixel has a grey value of 0 and
        // would pass for a line.
        const bool d = qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128;
        if (d && !inRun)
            ++runs;
        inRun = d;
    }
    return runs;
}

class LayoutEditors : public testing::Test
{
protected:
    // Runs before each test, so that none depends on a paper list loaded by an earlier one.
    void SetUp() override { CAPageSizeFormats::forgetLoadedList(); }
};

TEST_F(LayoutEditors, TypedLabelSizeFillsTheSheetAutomatically)
{
    struct Case {
        const char *paper;
        int unit;
        const char *width;
        const char *height;
        int columns;
        int rows;
        const char *top;
        const char *left;
    };
    // The grid takes as many whole labels as fit and halves the rest for the margins. A4 is 210 by
    // 297 mm: 3 x 60 leaves 30 and 9 x 30 leaves 27. Letter is 8.5 by 11 in: 3 x 2.625 leaves
    // 0.625, so 0.3125 on the left, and 11 rows leave nothing.
    const Case cases[] = {
        // 60 by 30 mm on A4: 3 by 9, 13.5 mm above and 15 mm left of the grid.
        {"A4", 0, "60", "30", 3, 9, "13.50", "15.00"},
        // Address labels on Letter.
        {"Letter", 1, "2.625", "1", 3, 11, "0.0000", "0.3125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paper);
        Shown<CLabelEditorController> s;
        CLabelEditorController &editor = s.editor;
        editor.setFormat(makeLayout(QString::fromLatin1(c.paper), c.unit, 100, 100, 1, 1), true);
        // Taken before the first click, as the later comparison needs the picture of the single
        // 100 point label.
        const QImage before = editor.previewImage();
        editor.autoCheckBox()->click();
        // The automatic placement is already on, so each accepted size lays the grid out again;
        // the expected values hold once both sizes are in.
        type(editor, 6, QString::fromLatin1(c.width));
        type(editor, 7, QString::fromLatin1(c.height));

        const auto layout = editor.getFormat();
        EXPECT_EQ(layout->getColumns(), c.columns);
        EXPECT_EQ(layout->getRows(), c.rows);
        EXPECT_EQ(field(editor, 10)->text(), QString::number(c.columns));
        EXPECT_EQ(field(editor, 11)->text(), QString::number(c.rows));
        EXPECT_EQ(field(editor, 12)->text(), QString::fromLatin1(c.top));
        EXPECT_EQ(field(editor, 13)->text(), QString::fromLatin1(c.left));
        // The layout came in with spaces of 5 and 6 points, so zero shows that the placement
        // replaced them.
        EXPECT_FLOAT_EQ(layout->getHSpace(), 0);
        EXPECT_FLOAT_EQ(layout->getVSpace(), 0);
        for (int tag = 10; tag <= 15; ++tag)
            EXPECT_FALSE(field(editor, tag)->isEnabled()) << tag;

        // The preview shows the new grid: a scan line through the first row crosses the paper's
        // two edges and the columns' edges.
        const QImage after = editor.previewImage();
        EXPECT_EQ(after.size(), before.size());
        EXPECT_NE(after, before);
        // Pixels per point: the preview's height stands for the whole paper's height.
        const double k = after.height() / layoutPaperSize(*layout).height();
        // Half a label below the top margin, the middle of the first row; on Letter that is 0 + 36
        // points. There the line crosses upright edges and no horizontal one.
        const int y = int(k * (layout->getTopMargin() + layout->getHeight() / 2));
        // Neighbouring labels share an edge because the space is zero, so 3 columns give 4 lines,
        // and 6 with the paper's edges. Both cases have a left margin, which keeps the paper's
        // edge apart from the first column's.
        EXPECT_EQ(darkRuns(after, y), 2 + c.columns + 1);

        // Turning the placement off gives the grid fields back.
        editor.autoCheckBox()->click();
        for (int tag = 10; tag <= 15; ++tag)
            EXPECT_TRUE(field(editor, tag)->isEnabled()) << tag;
    }
}

TEST_F(LayoutEditors, OkHandsBackTheTypedLayoutAndCancelNothing)
{
    Shown<CLabelEditorController> s;
    CLabelEditorController &editor = s.editor;
    const CATemplateFormat start = makeLayout(QStringLiteral("A4"), 0, 100, 100, 2, 2);
    editor.setFormat(start, true);
    // The spies last through both halves of the test, so the counts after Cancel include the
    // earlier OK.
    QSignalSpy ok(&editor, &LayoutEditorController::editorOK);
    QSignalSpy cancel(&editor, &LayoutEditorController::editorCancel);

    type(editor, 4, QStringLiteral("My labels"));
    type(editor, 6, QStringLiteral("60"));
    type(editor, 7, QStringLiteral("30"));
    type(editor, 8, QStringLiteral("2.5"));
    // Automatic placement is off here, so the grid keeps exactly what is typed.
    type(editor, 10, QStringLiteral("3"));
    type(editor, 11, QStringLiteral("9"));
    type(editor, 12, QStringLiteral("13.5"));
    type(editor, 13, QStringLiteral("15"));
    type(editor, 14, QStringLiteral("0"));
    type(editor, 15, QStringLiteral("1"));
    // Clicks the real button, found by its object name, so the link from the button to the editor
    // is tested too. Other tests call btnOK() directly.
    QTest::mouseClick(editor.view()->findChild<QPushButton *>(QStringLiteral("btnOk")),
                      Qt::LeftButton);
    // An assertion that stops the test, since reading the first signal's arguments needs one to be
    // there.
    ASSERT_EQ(ok.count(), 1);
    // The true passed to setFormat is expected back as the signal's argument.
    EXPECT_EQ(ok.at(0).at(0).toBool(), true);
    EXPECT_EQ(cancel.count(), 0);

    const auto layout = editor.getFormat();
    EXPECT_EQ(layout->ID(), QStringLiteral("My labels"));
    EXPECT_EQ(layout->Manufacturer(), QStringLiteral("Custom"));
    EXPECT_EQ(layout->PageSize(), QStringLiteral("A4"));
    EXPECT_EQ(layout->Units(), 0);
    struct Length {
        float value;
        float mm;
    };
    const Length lengths[] = {
        {layout->getWidth(), 60},      {layout->getHeight(), 30}, {layout->getCornerRadius(), 2.5},
        {layout->getTopMargin(), 13.5}, {layout->getLeftMargin(), 15}, {layout->getHSpace(), 0},
        {layout->getVSpace(), 1},
    };
    for (const Length &l : lengths)
        EXPECT_NEAR(l.value, l.mm * kMm, 1e-3) << l.mm;
    EXPECT_EQ(layout->getColumns(), 3);
    EXPECT_EQ(layout->getRows(), 9);
    EXPECT_FLOAT_EQ(start.getWidth(), 100) << "the given layout is left alone";

    // Cancel: no layout comes back, and the next edit starts from the given layout again.
    editor.setFormat(start, false);
    type(editor, 6, QStringLiteral("20"));
    QTest::mouseClick(editor.view()->findChild<QPushButton *>(QStringLiteral("btnCancel")),
                      Qt::LeftButton);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    editor.setFormat(start, false);
    // 100 points are 35.2778 mm, shown as 35.28, and that reads back as about 100.006 points. The
    // tolerance leaves room for this rounding.
    EXPECT_NEAR(editor.getFormat()->getWidth(), 100, 0.01) << "as the 0.01 mm field shows it";
}

TEST_F(LayoutEditors, CornerRadiusIsLimitedToHalfTheSmallerSide)
{
    Shown<CLabelEditorController> s;
    CLabelEditorController &editor = s.editor;
    // A 30 mm square allows a radius of up to 15 mm, so the 12 mm set next is valid at first.
    CATemplateFormat start = makeLayout(QStringLiteral("A4"), 0, 30 * kMm, 30 * kMm, 2, 2);
    start.setCornerRadius(12 * kMm);
    // One fold runs across the full width at y 40, the other down the full height at x 50, so a
    // change of width treats them differently.
    start.setFoldLines({{0, 40, 30 * kMm, 40}, {50, 0, 50, 30 * kMm}});
    editor.setFormat(start, false);
    EXPECT_EQ(field(editor, 8)->text(), QStringLiteral("12.00"));

    type(editor, 6, QStringLiteral("20"));
    // Half of the new 20 mm width is 10 mm, so the 12 mm radius is brought down to the limit
    // instead of blocking the new width.
    EXPECT_EQ(field(editor, 8)->text(), QStringLiteral("10.00"));
    EXPECT_NEAR(editor.getFormat()->getCornerRadius(), 10 * kMm, 1e-3);
    // The fold lines followed the 10 mm narrower label.
    EXPECT_NEAR(editor.getFormat()->getFoldLines()[0].x2, 20 * kMm, 1e-2);
    // The upright fold moves left by half of the lost 10 mm, which keeps its distance from the
    // label's centre: about 7.48 points before and after.
    EXPECT_NEAR(editor.getFormat()->getFoldLines()[1].x1, 50 - 5 * kMm, 1e-2);

    // A radius beyond the limit is refused: the field keeps the focus and says why, and OK
    // stays in the editor.
    QSignalSpy ok(&editor, &LayoutEditorController::editorOK);
    type(editor, 8, QStringLiteral("11"));
    EXPECT_TRUE(field(editor, 8)->hasFocus());
    const auto *message = editor.view()->findChild<QLabel *>(QStringLiteral("message"));
    // The message must name the limit as the field would show it, 10.00.
    EXPECT_TRUE(message->text().contains(QStringLiteral("10.00"))) << message->text().toStdString();
    EXPECT_NEAR(editor.getFormat()->getCornerRadius(), 10 * kMm, 1e-3);
    editor.btnOK();
    EXPECT_EQ(ok.count(), 0);
    // An accepted value has to clear the message and let OK through again.
    type(editor, 8, QStringLiteral("4"));
    EXPECT_TRUE(message->text().isEmpty());
    editor.btnOK();
    EXPECT_EQ(ok.count(), 1);
    EXPECT_NEAR(editor.getFormat()->getCornerRadius(), 4 * kMm, 1e-3);
}

TEST_F(LayoutEditors, RefusedTextsKeepTheFocusAndTheLayout)
{
    // Each text fails in its own way: letters, a width under the minimum, an empty height, a
    // malformed number, a negative count, a fractional count and a count too large for a 32-bit
    // int.
    const struct {
        int tag;
        const char *text;
    } cases[] = {
        {6, "abc"}, {6, "2"} /* below 3.81 mm */, {7, ""}, {12, "1..2"}, {10, "-3"},
        {10, "2.5"}, {11, "99999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Shown<CLabelEditorController> s;
        CLabelEditorController &editor = s.editor;
        editor.setFormat(makeLayout(QStringLiteral("A4"), 0, 100, 50, 2, 2), false);
        QSignalSpy ok(&editor, &LayoutEditorController::editorOK);
        // A real copy is needed, because the object behind getFormat() is the one being edited and
        // would change along with the editor.
        const CATemplateFormat before(*editor.getFormat());
        type(editor, c.tag, QString::fromLatin1(c.text));
        EXPECT_TRUE(field(editor, c.tag)->hasFocus());
        // Leaving the field does not take the focus away either.
        field(editor, 4)->setFocus();
        // Lets a focus change that was queued by the editor happen before the check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(field(editor, c.tag)->hasFocus());
        editor.btnOK();
        EXPECT_EQ(ok.count(), 0);
        // Changing the unit waits for the text as well.
        editor.changeUnits(1);
        EXPECT_EQ(editor.getFormat()->Units(), 0);
        EXPECT_EQ(editor.paperPopUp()->isEnabled(), true);
        const auto after = editor.getFormat();
        EXPECT_TRUE(CATemplateFormat::layoutsMatch(before, *after));
        // Still "Avery": a refused OK must not mark the layout as "Custom".
        EXPECT_EQ(after->Manufacturer(), before.Manufacturer());
    }
}

TEST_F(LayoutEditors, CountsOfZeroLeaveTheGridAlone)
{
    Shown<CLabelEditorController> s;
    CLabelEditorController &editor = s.editor;
    editor.setFormat(makeLayout(QStringLiteral("A4"), 0, 100, 50, 2, 4), false);
    // A zero and an empty count keep the previous 2 and 4, both right after typing and after OK.
    // An empty size, by contrast, is refused.
    type(editor, 10, QStringLiteral("0"));
    type(editor, 11, QString());
    EXPECT_EQ(editor.getFormat()->getColumns(), 2);
    EXPECT_EQ(editor.getFormat()->getRows(), 4);
    editor.btnOK();
    EXPECT_EQ(editor.getFormat()->getColumns(), 2);
    EXPECT_EQ(editor.getFormat()->getRows(), 4);
}

TEST_F(LayoutEditors, PaperChoiceAndOtherSize)
{
    Shown<CLabelEditorController> s;
    CLabelEditorController &editor = s.editor;
    QComboBox *paper = editor.paperPopUp();
    // The item data holds the page size name. The roll paper is left out of the list and "Other"
    // comes last, which the index used below depends on.
    EXPECT_EQ(paper->findData(QStringLiteral("Label Roll")), -1);
    EXPECT_EQ(paper->itemData(paper->count() - 1).toString(), QStringLiteral("Other"));

    editor.setFormat(makeLayout(QStringLiteral("Letter"), 1, 2.625f * 72, 72, 3, 10), false);
    EXPECT_EQ(paper->currentData().toString(), QStringLiteral("Letter"));
    EXPECT_FALSE(field(editor, 16)->isEnabled());
    EXPECT_EQ(field(editor, 16)->text(), QStringLiteral("8.5000"));

    // "Other" starts from Letter's size, and its fields take new values.
    const int other = paper->count() - 1;
    paper->setCurrentIndex(other);
    // Setting the index from code does not send the activated signal that a user's choice does, so
    // the test calls the handler itself.
    editor.pageSize(other);
    EXPECT_TRUE(field(editor, 16)->isEnabled());
    EXPECT_EQ(field(editor, 16)->text(), QStringLiteral("8.5000"));
    EXPECT_EQ(field(editor, 17)->text(), QStringLiteral("11.0000"));
    // 8.5 x 72 points. The layout carries its own page width for "Other"; with a named paper it is
    // 0.
    EXPECT_FLOAT_EQ(editor.getFormat()->PageWidth(), 612);
    editor.autoCheckBox()->click();
    // 5.25 in is exactly two labels of 2.625 in with nothing left over, so the count must not lose
    // a column at the boundary.
    type(editor, 16, QStringLiteral("5.25"));
    EXPECT_EQ(editor.getFormat()->getColumns(), 2);
    EXPECT_FLOAT_EQ(editor.getFormat()->PageWidth(), 5.25f * 72);
    // A paper without a positive width is refused, and the last accepted 5.25 in stays in the
    // layout.
    for (const char *none : {"0", "-4"}) {
        type(editor, 16, QString::fromLatin1(none));
        EXPECT_TRUE(field(editor, 16)->hasFocus()) << none;
        EXPECT_FLOAT_EQ(editor.getFormat()->PageWidth(), 5.25f * 72) << none;
    }
    // A valid width has to replace the refused text first, or OK would not go through.
    type(editor, 16, QStringLiteral("5.25"));
    editor.btnOK();
    EXPECT_EQ(editor.getFormat()->PageSize(), QStringLiteral("Other"));
    EXPECT_FLOAT_EQ(editor.getFormat()->PageWidth(), 5.25f * 72);

    // A named paper clears the page size.
    const int a4 = paper->findData(QStringLiteral("A4"));
    paper->setCurrentIndex(a4);
    editor.pageSize(a4);
    EXPECT_EQ(editor.getFormat()->PageSize(), QStringLiteral("A4"));
    EXPECT_FLOAT_EQ(editor.getFormat()->PageWidth(), 0);
    EXPECT_FALSE(field(editor, 16)->isEnabled());
    // The automatic placement is still on, so the new paper lays the grid out again: 8.27 / 2.625
    // is 3.15, giving 3 columns.
    EXPECT_EQ(editor.getFormat()->getColumns(), 3) << "8.27 in across";

    // A roll's paper is not listed and stays the layout's paper through OK.
    editor.setFormat(makeLayout(QStringLiteral("Label Roll"), 1, 2.625f * 72, 72, 1, 1), false);
    // With no matching entry the box shows no choice, yet the fields still give the roll's own
    // width.
    EXPECT_EQ(paper->currentIndex(), -1);
    EXPECT_EQ(field(editor, 16)->text(), QStringLiteral("4.0000"));
    editor.btnOK();
    EXPECT_EQ(editor.getFormat()->PageSize(), QStringLiteral("Label Roll"));
}

TEST_F(LayoutEditors, CardModeCaptionsAndPaperAsCard)
{
    Shown<CLabelEditorController> s;
    CLabelEditorController &editor = s.editor;
    editor.setFormat(makeLayout(QStringLiteral("A4"), 0, 100, 50, 2, 4), false);
    EXPECT_TRUE(editor.cardCheckBox()->isHidden()) << "labels are never the page";
    EXPECT_EQ(editor.autoCheckBox()->text(), QStringLiteral("Arrange labels automatically"));

    // The same sizes with another document type, so the card captions and the extra check box come
    // from the type alone.
    CATemplateFormat card = makeLayout(QStringLiteral("A4"), 0, 100, 50, 2, 4, 45);
    editor.setFormat(card, false);
    EXPECT_EQ(editor.autoCheckBox()->text(), QStringLiteral("Arrange cards automatically"));
    const auto captions = editor.view()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](QLabel *l) {
        return l->text().startsWith(QStringLiteral("Card Size "));
    }));
    ASSERT_FALSE(editor.cardCheckBox()->isHidden());
    EXPECT_FALSE(editor.cardCheckBox()->isChecked());

    editor.cardCheckBox()->click();
    // This points to the layout being edited, so the checks after the second click see its new
    // values without fetching it again.
    auto layout = editor.getFormat();
    EXPECT_EQ(layout->getColumns(), 0);
    EXPECT_EQ(layout->getRows(), 0);
    EXPECT_FLOAT_EQ(layout->getTopMargin(), 0);
    EXPECT_TRUE(field(editor, 10)->text().isEmpty());
    EXPECT_FALSE(field(editor, 10)->isEnabled());
    EXPECT_FALSE(editor.paperPopUp()->isEnabled());
    EXPECT_FALSE(editor.autoCheckBox()->isEnabled());
    // The preview now shows the 100 by 50 point card without a sheet around it: 240 pixels across
    // are 2.4 per point, which makes 120 down.
    EXPECT_EQ(editor.previewImage().width(), 240) << "the card itself";
    EXPECT_NEAR(editor.previewImage().height(), 120, 1);

    editor.cardCheckBox()->click();
    // The editor has to remember the grid and margins while the box is checked, since the layout
    // itself holds zeros in that time.
    EXPECT_EQ(layout->getColumns(), 2);
    EXPECT_EQ(layout->getRows(), 4);
    EXPECT_FLOAT_EQ(layout->getTopMargin(), 20);
    EXPECT_FLOAT_EQ(layout->getLeftMargin(), 10);
    EXPECT_TRUE(editor.paperPopUp()->isEnabled());
}

TEST_F(LayoutEditors, UnitChangeShowsTheSameLengthsInTheOtherUnit)
{
    Shown<CLabelEditorController> s;
    CLabelEditorController &editor = s.editor;
    // 144 points are 2 in or 50.80 mm, and 72 points are 1 in. A change of unit must alter the
    // texts and leave these lengths alone.
    editor.setFormat(makeLayout(QStringLiteral("A4"), 0, 2 * 72, 72, 2, 2), false);
    EXPECT_EQ(field(editor, 6)->text(), QStringLiteral("50.80"));
    auto *units = editor.view()->findChild<QComboBox *>(QStringLiteral("units"));
    units->setCurrentIndex(1);
    editor.changeUnits(1);
    EXPECT_EQ(editor.getFormat()->Units(), 1);
    EXPECT_EQ(field(editor, 6)->text(), QStringLiteral("2.0000"));
    EXPECT_EQ(field(editor, 7)->text(), QStringLiteral("1.0000"));
    // The minimum follows the unit: 0.15 in is accepted now.
    type(editor, 7, QStringLiteral("0.15"));
    // 0.15 in are 10.8 points, or 3.81 mm, so this is the smallest accepted size, seen in inches.
    EXPECT_NEAR(editor.getFormat()->getHeight(), 0.15 * 72, 1e-3);
}

TEST_F(LayoutEditors, EnvelopeSizeAndWindow)
{
    Shown<CEnvelopeEditorController> s;
    CEnvelopeEditorController &editor = s.editor;
    // An envelope has no paper name and no grid. 684 by 297 points scaled to 300 pixels across
    // give 130.26 down, hence the 300 by 130 preview.
    CATemplateFormat start = makeLayout(QString(), 0, 684, 297, 0, 0, 1);
    start.setHasWindow(true);
    editor.setFormat(start, true);
    EXPECT_EQ(editor.previewImage().size(), QSize(300, 130));
    EXPECT_TRUE(editor.windowCheckBox()->isChecked());
    // The test sets no window size, so this is a default value.
    EXPECT_EQ(field(editor, 10)->text(), QStringLiteral("110.00"));

    type(editor, 6, QStringLiteral("220"));
    type(editor, 7, QStringLiteral("110"));
    type(editor, 10, QStringLiteral("110.5"));
    type(editor, 11, QStringLiteral("40"));
    type(editor, 12, QStringLiteral("15"));
    type(editor, 13, QStringLiteral("20"));
    const auto layout = editor.getFormat();
    EXPECT_NEAR(layout->getWinWidth(), 110.5 * kMm, 1e-3) << "applied at once";
    // The preview: 220 by 110 mm fills 300 by 150 at 300/220 pixels per mm; the window from
    // x 27 to 178 and y 75 to 129.
    const QImage image = editor.previewImage();
    ASSERT_EQ(image.size(), QSize(300, 150));
    const QRgb windowColour = QColor::fromRgbF(0.9019608f, 0.9411765f, 1.0f).rgb();
    // One sample lies inside the window; the next three lie above it, below it and to its left,
    // all still on the envelope.
    EXPECT_EQ(image.pixel(100, 80), windowColour);
    EXPECT_EQ(image.pixel(100, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100, 140), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(22, 80), qRgb(255, 255, 255));

    // Switching the window off disables its fields; OK stores their values all the same.
    QSignalSpy ok(&editor, &LayoutEditorController::editorOK);
    editor.windowCheckBox()->click();
    // The pointer fetched before the click shows the change, as the editor goes on editing the
    // same object.
    EXPECT_FALSE(layout->hasWindow());
    for (int tag = 10; tag <= 13; ++tag)
        EXPECT_FALSE(field(editor, tag)->isEnabled()) << tag;
    EXPECT_EQ(editor.previewImage().pixel(100, 80), qRgb(255, 255, 255));
    type(editor, 4, QStringLiteral("DL plain"));
    QTest::mouseClick(editor.view()->findChild<QPushButton *>(QStringLiteral("btnOk")),
                      Qt::LeftButton);
    ASSERT_EQ(ok.count(), 1);
    EXPECT_TRUE(ok.at(0).at(0).toBool());
    EXPECT_EQ(layout->ID(), QStringLiteral("DL plain"));
    EXPECT_EQ(layout->Manufacturer(), QStringLiteral("Custom"));
    EXPECT_FALSE(layout->hasWindow());
    struct Length {
        float value;
        float mm;
    };
    const Length lengths[] = {
        {layout->getWidth(), 220},         {layout->getHeight(), 110},
        {layout->getWinWidth(), 110.5},    {layout->getWinHeight(), 40},
        {layout->getWinBottomOffset(), 15}, {layout->getWinLeftOffset(), 20},
    };
    for (const Length &l : lengths)
        EXPECT_NEAR(l.value, l.mm * kMm, 1e-3) << l.mm;

    // Cancel hands nothing back; a refused size keeps the focus.
    QSignalSpy cancel(&editor, &LayoutEditorController::editorCancel);
    // 1 mm is under the minimum, so OK is held back, while Cancel must still work with the refused
    // text in the field.
    type(editor, 6, QStringLiteral("1"));
    EXPECT_TRUE(field(editor, 6)->hasFocus());
    editor.btnOK();
    EXPECT_EQ(ok.count(), 1);
    editor.btnCancel();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(ok.count(), 1);
}

TEST_F(LayoutEditors, GrabbedPanesShowTheirControlsAndPreview)
{
    Shown<CLabelEditorController> labels;
    labels.editor.setFormat(makeLayout(QStringLiteral("A4"), 0, 60 * kMm, 30 * kMm, 3, 9), false);
    labels.editor.autoCheckBox()->click();
    Shown<CEnvelopeEditorController> envelopes;
    CATemplateFormat envelope = makeLayout(QString(), 0, 684, 297, 0, 0, 1);
    envelope.setHasWindow(true);
    envelopes.editor.setFormat(envelope, false);
    for (QWidget *pane : {labels.editor.view(), envelopes.editor.view()}) {
        const QImage grab = pane->grab().toImage();
        ASSERT_FALSE(grab.isNull());
        // Set to an existing directory, this keeps the grabbed pictures for looking at; unset or
        // empty, nothing is written. The test's result does not depend on it.
        const QString keep = qEnvironmentVariable("LW_KEEP_GRABS");
        if (!keep.isEmpty())
            grab.save(keep + u'/' + pane->metaObject()->className() + u'-'
                      + QString::number(grab.width()) + QStringLiteral(".png"));
        // The preview sits inside the pane at its own size.
        auto *preview = pane->findChild<QLabel *>(QStringLiteral("imageView"));
        ASSERT_NE(preview, nullptr);
        // geometry() is given in the coordinates of the preview's parent, so this comparison needs
        // the preview to be a direct child of the pane.
        EXPECT_TRUE(pane->rect().contains(preview->geometry()));
        EXPECT_FALSE(preview->pixmap().isNull());
    }
}

} // namespace
