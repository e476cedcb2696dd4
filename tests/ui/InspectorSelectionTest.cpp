// The properties panel on a real document window: what its controls show for a mixed and a
// single selection, edits as undo steps, refreshes after undo and selection changes, limits.
#include "CommandsTestSupport.h"

#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTABarcode.h"
#include "CFTBarCode.h"
#include "CFTComponent.h"
#include "CADocView.h"
#include "CFTPicture.h"
#include "ControlBinding.h"
#include "IArrayController.h"
#include "IImageView.h"
#include "IMaskCatalog.h"
#include "InspectorController.h"
#include "MeasurementUnits.h"
#include "DataFilePrompts.h"
#include "ModalPresenter.h"
#include "PanelControls.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QtMath>

#include <cmath>

using namespace lw;
using commandstest::CommandsFixture;
using commandstest::List;

namespace {

class InspectorSelectionTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Lengths in points, so typed numbers are the model's.
        UserDefaults::shared().setInteger(QStringLiteral("FTMeasurementUnits"), 2);
        panel = std::make_unique<InspectorController>();
        panel->window(); // the controls exist before a window becomes main, as at launch
        settle();
        panel->setMainWindowController(window.get(), &undo());
        panel->changeSheet(QStringLiteral("geometry"));
        settle();
    }
    void TearDown() override
    {
        panel.reset();
        UserDefaults::shared().remove(QStringLiteral("FTMeasurementUnits"));
        CommandsFixture::TearDown();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    const InspectorController::Outlets &o() { return panel->outlets(); }
    // Selects as the canvas does, telling the window.
    void selectOnly(const commandstest::List &objects)
    {
        CommandsFixture::selectOnly(objects);
        window->docView()->selectionChanged();
    }
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
        endStep();
        settle();
    }
    // Dark (text) pixels inside a field of the grabbed panel.
    int inkIn(QLineEdit *edit)
    {
        const QImage shot = panel->window()->grab().toImage();
        // In the grab's pixels: two for each of the widget's own at 200 %.
        const qreal ratio = shot.devicePixelRatio();
        const QRect r = QRectF(QPointF(edit->mapTo(panel->window(), QPoint(4, 4))) * ratio,
                               QSizeF(edit->size() - QSize(8, 8)) * ratio)
                            .toAlignedRect()
                            .intersected(shot.rect());
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                ink += qGray(shot.pixel(x, y)) < 128;
            }
        }
        return ink;
    }

    std::unique_ptr<InspectorController> panel;
};

} // namespace

TEST_F(InspectorSelectionTest, MixedAndSingleSelections)
{
    CFTComponent *a = box(10, 10, 40, 30);
    CFTComponent *b = box(60, 10, 40, 30);
    CFTComponent *c = box(110, 10, 50, 30);
    selectOnly({a, b, c});
    settle();
    // Widths differ: the field is empty but editable; the heights agree.
    EXPECT_EQ(o().width.field->text(), QString());
    EXPECT_TRUE(o().width.field->isEnabled());
    EXPECT_FALSE(o().height.field->text().isEmpty());
    EXPECT_EQ(inkIn(o().width.field), 0);
    EXPECT_GT(inkIn(o().height.field), 0);

    selectOnly({c});
    settle();
    EXPECT_FALSE(o().width.field->text().isEmpty());
    EXPECT_GT(inkIn(o().width.field), 0) << "a single object's width is shown";

    // Nothing selected: every geometry field empty and disabled.
    selectOnly({});
    settle();
    for (QLineEdit *field : {o().x.field, o().width.field, o().angle.field}) {
        EXPECT_EQ(field->text(), QString());
        EXPECT_FALSE(field->isEnabled());
    }
}

TEST_F(InspectorSelectionTest, TypedValuesAreUndoSteps)
{
    CFTComponent *a = box(10, 10, 40, 30);
    CFTComponent *b = box(60, 10, 40, 30);
    CFTComponent *c = box(110, 10, 50, 30);
    selectOnly({a, b, c});
    settle();

    // 370 degrees is 10.
    const int before = undo().undoCount();
    type(o().angle.field, QStringLiteral("370"));
    EXPECT_EQ(o().angle.field->text(), QStringLiteral("10.0°"));
    EXPECT_EQ(undo().undoCount(), before + 1) << "one step for the three objects";

    // A typed width that the objects cannot take is refused and the old text comes back.
    type(o().width.field, QStringLiteral("-5"));
    EXPECT_EQ(undo().undoCount(), before + 1);
    type(o().width.field, QStringLiteral("80"));
    EXPECT_EQ(undo().undoCount(), before + 2);
    for (CFTComponent *object : {a, b, c}) {
        EXPECT_NEAR(object->GetSizeX(), 80.0, 1e-6);
    }
    undoStep();
    settle();
    EXPECT_NEAR(c->GetSizeX(), 50.0, 1e-6);
    EXPECT_EQ(o().width.field->text(), QString()) << "the widths differ again";
}

TEST_F(InspectorSelectionTest, GradientAndShadowForAllOneStepEach)
{
    CFTComponent *a = box(10, 10, 40, 30);
    CFTComponent *b = box(60, 10, 40, 30);
    CFTComponent *c = box(110, 10, 50, 30);
    selectOnly({a, b, c});
    panel->changeSheet(QStringLiteral("graphic"));
    settle();

    const int before = undo().undoCount();
    QComboBox *style = o().fillStyle;
    const int linear = style->findData(2);
    ASSERT_GE(linear, 0);
    emit style->activated(linear);
    endStep();
    settle();
    EXPECT_EQ(undo().undoCount(), before + 1);
    EXPECT_EQ(style->currentIndex(), linear);
    EXPECT_TRUE(o().fillGradHeadView->isVisibleTo(panel->window())) << "the gradient group shows";
    EXPECT_FALSE(o().fillColorView->isVisibleTo(panel->window()));

    o().shadowHas->click();
    endStep();
    settle();
    EXPECT_EQ(undo().undoCount(), before + 2);
    EXPECT_EQ(o().shadowHas->checkState(), Qt::Checked);

    undoStep();
    settle();
    EXPECT_EQ(o().shadowHas->checkState(), Qt::Unchecked) << "the box follows the undo";
    undoStep();
    settle();
    EXPECT_NE(style->currentIndex(), linear);
}

TEST_F(InspectorSelectionTest, RefreshesAreCoalesced)
{
    CFTComponent *a = box(10, 10, 40, 30);
    CFTComponent *b = box(60, 10, 50, 30);
    selectOnly({a});
    settle();
    ControlBinding *width = ControlBinding::of(o().width.field);
    ASSERT_NE(width, nullptr);
    const QString aWidth = o().width.field->text();

    // A selection change refreshes the field once.
    int count = width->refreshCount();
    selectOnly({b});
    settle();
    EXPECT_EQ(width->refreshCount(), count + 1);
    EXPECT_NE(o().width.field->text(), aWidth);

    // A burst of undo and redo refreshes it once more.
    type(o().width.field, QStringLiteral("70"));
    type(o().width.field, QStringLiteral("90"));
    count = width->refreshCount();
    undo().undo();
    undo().undo();
    undo().redo();
    settle();
    EXPECT_EQ(width->refreshCount(), count + 1);
    EXPECT_NEAR(b->GetSizeX(), 70.0, 1e-6);
}

TEST_F(InspectorSelectionTest, SizeLimitsFollowTheSelection)
{
    CFTComponent *a = box(10, 10, 40, 30);
    selectOnly({a});
    settle();
    EXPECT_EQ(o().width.stepper->minimum(), std::max(0.0, double(a->GetMinSizeX())));
    EXPECT_EQ(o().width.stepper->maximum(), double(a->GetMaxSizeX()));
    EXPECT_EQ(o().height.stepper->maximum(), double(a->GetMaxSizeY()));
}

TEST_F(InspectorSelectionTest, MaskOnAPhotoAndItsOpacity)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    auto *photo = new CFTPicture(CDDPicture(CDDPictureImage::fromImage(image)));
    photo->SetOrigin(10, 10);
    photo->SetSize(100, 50);
    doc()->AddObject(photo, 0, false, false);
    selectOnly({photo});
    panel->changeSheet(QStringLiteral("image"));
    settle();
    IMaskCatalog *catalog = o().imageMaskCatalog;
    ASSERT_GT(catalog->count(), 0);
    EXPECT_TRUE(catalog->isEnabled());

    const int before = undo().undoCount();
    const int oval = [&] {
        for (int i = 0; i < catalog->count(); ++i) {
            if (catalog->cellToolTip(i) == QLatin1String("Oval")) {
                return i;
            }
        }
        return 0;
    }();
    catalog->selectIndex(oval);
    emit catalog->maskChosen();
    endStep();
    settle();
    EXPECT_EQ(undo().undoCount(), before + 1) << "mask on and the mask itself: one step";
    EXPECT_TRUE(photo->IsMasked());
    ASSERT_NE(photo->getMask(), nullptr);
    EXPECT_EQ(catalog->selectedIndex(), oval) << "the catalog shows the photo's mask";

    type(o().imageOpacity.field, QStringLiteral("40"));
    EXPECT_NEAR(photo->GetImageOpacity(), 0.4, 1e-6);
    EXPECT_EQ(undo().undoCount(), before + 2);

    undoStep();
    settle();
    EXPECT_NEAR(photo->GetImageOpacity(), 1.0, 1e-6);
    undoStep();
    settle();
    EXPECT_FALSE(photo->IsMasked());
    EXPECT_EQ(catalog->selectedIndex(), -1);

    // Without a picture among the selection, the mask controls are off.
    selectOnly({box(150, 10, 20, 20)});
    settle();
    EXPECT_FALSE(catalog->isEnabled());
    EXPECT_FALSE(o().imageMaskView->isEnabled());
}

TEST_F(InspectorSelectionTest, ReturnAppliesTheValue)
{
    CFTComponent *a = box(10, 10, 40, 30);
    selectOnly({a});
    settle();
    QLineEdit *field = o().width.field;
    field->setText(QStringLiteral("64"));
    field->setModified(true);
    QTest::keyClick(field, Qt::Key_Return);
    endStep();
    settle();
    EXPECT_NEAR(a->GetSizeX(), 64.0, 1e-6);
}

namespace {

// The canvas pixel that shows a page point of the window's canvas.
QPoint panelTestPixel(CAMainWindowController &window, QPointF page)
{
    const QPointF w = window.docView()->widgetPointForPagePoint(page);
    return QPoint(int(std::floor(w.x())), int(std::floor(w.y())));
}

// A press, a few drag steps and a release on the canvas, as the mouse gives them.
void panelTestDrag(CAMainWindowController &window, QPointF from, QPointF to)
{
    QWidget *canvas = window.docView();
    const QPoint a = panelTestPixel(window, from);
    const QPoint b = panelTestPixel(window, to);
    QTest::mousePress(canvas, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 5; ++i) {
        const QPointF at(a + (b - a) * i / 5);
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);
}

} // namespace

TEST_F(InspectorSelectionTest, ClickAndShiftClicksReachThePanel)
{
    // Three boxes drawn with the rectangle tool, at different heights.
    const QList<QPointF> corners{{20, 30}, {110, 50}, {200, 70}};
    for (const QPointF &corner : corners) {
        QAction tool;
        setActionSelector(&tool, QStringLiteral("fieldMode:"));
        ASSERT_TRUE(window->router()->perform(&tool));
        panelTestDrag(*window, corner, corner + QPointF(60, 40));
        endStep();
    }
    const List drawn = list();
    ASSERT_EQ(drawn.size(), 3u);
    settle();

    QWidget *canvas = window->docView();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, panelTestPixel(*window, corners[0] + QPointF(30, 20)));
    for (int i : {1, 2}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier,
                          panelTestPixel(*window, corners[i] + QPointF(30, 20)));
    }
    settle();
    EXPECT_EQ(view()->selection().size(), 3u);
    EXPECT_EQ(window->selectedComponentsController()->selectedObjects().size(), 3);

    // A typed width reaches every selected box.
    type(o().width.field, QStringLiteral("50"));
    for (CFTComponent *object : drawn) {
        EXPECT_NEAR(object->GetSizeX(), 50.0, 0.01);
    }

    // The alignment sheet's Align Top acts on all three.
    panel->changeSheet(QStringLiteral("align"));
    settle();
    const int top = int(InspectorController::alignCommandKeys().indexOf(
        QStringLiteral("alignComponentsTop")));
    QPushButton *alignTop = o().alignButtons.value(top);
    ASSERT_NE(alignTop, nullptr);
    EXPECT_TRUE(alignTop->isEnabled());
    QTest::mouseClick(alignTop, Qt::LeftButton);
    endStep();
    for (CFTComponent *object : drawn) {
        EXPECT_NEAR(object->GetOriginY(), drawn.front()->GetOriginY(), 0.01);
    }

    // A shift-click on a selected box takes it out; the panel follows.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier,
                      panelTestPixel(*window, QPointF(drawn[2]->GetOriginX() + 20,
                                                   drawn[2]->GetOriginY() + 10)));
    settle();
    EXPECT_EQ(window->selectedComponentsController()->selectedObjects().size(), 2);
}

// A length typed with a unit's name is taken in that unit whatever unit the panel shows; text
// that is no length is refused and said under the sheets, also after Return moved the focus.
TEST_F(InspectorSelectionTest, LengthsTakeTypedUnitsAndRefusalsAreSaid)
{
    CFTComponent *a = box(10, 10, 40, 30);
    selectOnly({a});
    settle();
    QLineEdit *field = o().width.field;
    const auto typeReturn = [&](const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        endStep();
        settle();
    };
    const struct {
        int units; // shown unit: 0 mm, 1 in, 2 pt, 4 cm
        const char *typed;
        double points;
    } cases[] = {
        {0, "2 in", 144.0}, {0, "12 pt", 12.0},  {0, "5 mm", 5 * 72 / 25.4},
        {1, "5 mm", 5 * 72 / 25.4}, {1, "3 cm", 30 * 72 / 25.4}, {2, "1 in", 72.0},
        {4, "25.4 mm", 72.0}, {0, "20", 20 * 72 / 25.4},
    };
    for (const auto &c : cases) {
        MeasurementUnits::setMeasurementUnits(c.units); // as Preferences sets it
        settle();
        typeReturn(QString::fromLatin1(c.typed));
        EXPECT_NEAR(a->GetSizeX(), c.points, 1e-6) << c.typed << " shown in " << c.units;
        EXPECT_FALSE(o().refusalView->isVisible()) << c.typed;
    }
    MeasurementUnits::setMeasurementUnits(cardUnitsMillimeters);
    settle();
    for (const char *bad : {"abc", "2 inches wide", "-5 mm"}) {
        const double kept = a->GetSizeX();
        typeReturn(QString::fromLatin1(bad));
        EXPECT_NEAR(a->GetSizeX(), kept, 1e-6) << bad;
        EXPECT_TRUE(o().refusalView->isVisible()) << bad;
        EXPECT_FALSE(o().refusal->text().isEmpty()) << bad;
        // A value taken clears it.
        typeReturn(QStringLiteral("30 mm"));
        EXPECT_FALSE(o().refusalView->isVisible()) << bad;
        typeReturn(QStringLiteral("1 in"));
    }
}

// Changing the fill type re-arranges the Fill & Shadow sheet and sizes the window to it: the
// Shadow group below keeps its room (reached by scrolling where the screen is too low) and
// draws its values, whatever fill was chosen before.
TEST_F(InspectorSelectionTest, ShadowGroupKeepsItsRoomWhenTheFillTypeChanges)
{
    CFTComponent *a = box(10, 10, 40, 30);
    selectOnly({a});
    panel->changeSheet(QStringLiteral("graphic"));
    settle();
    o().shadowHas->click();
    endStep();
    settle();
    QComboBox *style = o().fillStyle;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < style->count(); ++i) {
            const QString name = style->itemText(i);
            emit style->activated(i);
            endStep();
            settle();
            QWidget *panelWindow = panel->window();
            // As tall as the sheet, or as the screen with the sheet scrolling.
            EXPECT_TRUE(panelWindow->height() >= panelWindow->sizeHint().height() ||
                        panelWindow->frameGeometry().height() >=
                            panelWindow->screen()->availableGeometry().height())
                << name.toStdString() << " " << panelWindow->height() << " of "
                << panelWindow->sizeHint().height();
            auto *area = qobject_cast<QScrollArea *>(
                panelWindow->findChild<QStackedWidget *>()->currentWidget());
            ASSERT_NE(area, nullptr);
            area->ensureWidgetVisible(o().shadowBlur.field);
            settle();
            const QRect window = panelWindow->rect();
            const QList<QWidget *> group{o().shadowHas, o().shadowAngle.field,
                                         o().shadowDistance.field, o().shadowBlur.field,
                                         o().shadowColor};
            // The whole group at once where the viewport is as tall as it (at 100 %); else
            // each control scrolled to (at 200 % on a screen of 800 device pixels).
            const int groupHeight = group.last()->mapTo(area->widget(), QPoint(0, group.last()->height())).y() -
                                    group.first()->mapTo(area->widget(), QPoint(0, 0)).y();
            const bool together = area->viewport()->height() >= groupHeight;
            if (together) {
                area->ensureWidgetVisible(group.last(), 0, 0);
                area->ensureWidgetVisible(group.first(), 0, 0);
                settle();
            }
            for (QWidget *w : group) {
                if (!together) {
                    area->ensureWidgetVisible(w);
                    settle();
                }
                EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name.toStdString();
                const QRect r(w->mapTo(panel->window(), QPoint(0, 0)), w->size());
                EXPECT_TRUE(window.contains(r)) << name.toStdString();
                EXPECT_EQ(w->visibleRegion().boundingRect().size(), w->size())
                    << name.toStdString() << " is clipped";
            }
            // Pixel probe: the blur field shows its value.
            EXPECT_GT(inkIn(o().shadowBlur.field), 10) << name.toStdString();
        }
    }
}

// A sheet taller than the screen makes the window as tall as the screen and scrolls; its last
// control is reached by scrolling.
TEST_F(InspectorSelectionTest, TallSheetsFitTheScreenAndScroll)
{
    auto *code = new CFTBarCode(CFTBarCode::kEAN13, 20, 20);
    doc()->AddObject(code, 0, false, false);
    selectOnly({code});
    panel->changeSheet(QStringLiteral("text"));
    settle();
    QWidget *w = panel->window();
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_LE(w->frameGeometry().height(), screen.height());
    QWidget *last = o().text.wrapInset.field;
    auto *area = qobject_cast<QScrollArea *>(
        w->findChild<QStackedWidget *>()->currentWidget());
    ASSERT_NE(area, nullptr);
    if (w->sizeHint().height() > w->height()) {
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    }
    area->ensureWidgetVisible(last);
    settle();
    EXPECT_FALSE(last->visibleRegion().isEmpty()) << "the last control can be scrolled to";
}

// The panel shown at the screen's right edge widens for the Text sheet of a barcode: it moves
// left so that its whole frame stays on the screen.
TEST_F(InspectorSelectionTest, WidenedPanelAtTheRightEdgeStaysOnTheScreen)
{
    auto *code = new CFTBarCode(CFTBarCode::kEAN13, 20, 20);
    doc()->AddObject(code, 0, false, false);
    selectOnly({code});
    QWidget *w = panel->window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    settle();
    const QRect screen = w->screen()->availableGeometry();
    w->move(screen.right() + 1 - w->frameGeometry().width(), screen.top() + 40);
    settle();
    ASSERT_EQ(w->frameGeometry().right(), screen.right());
    QAction *text = nullptr;
    for (QAction *a : w->findChild<QToolBar *>()->actions()) {
        if (a->data().toString() == QLatin1String("text")) {
            text = a;
        }
    }
    ASSERT_NE(text, nullptr);
    const int narrow = w->width();
    text->trigger();
    settle();
    ASSERT_GT(w->width(), narrow) << "the Text sheet of a barcode is wider";
    EXPECT_TRUE(screen.contains(w->frameGeometry()))
        << w->frameGeometry().x() << "+" << w->frameGeometry().width() << " on "
        << screen.width();
}

// Controls that would change nothing are off: the shadow's angle without a shadow, the
// rotation of an object that cannot turn (a detached postal barcode).
TEST_F(InspectorSelectionTest, ControlsThatChangeNothingAreOff)
{
    CFTComponent *a = box(10, 10, 40, 30);
    selectOnly({a});
    panel->changeSheet(QStringLiteral("graphic"));
    settle();
    for (const bool on : {false, true, false}) {
        if (o().shadowHas->isChecked() != on) {
            o().shadowHas->click();
            endStep();
            settle();
        }
        for (QWidget *w : {static_cast<QWidget *>(o().shadowAngle.field),
                           static_cast<QWidget *>(o().shadowAngle.slider),
                           static_cast<QWidget *>(o().shadowDistance.field)}) {
            EXPECT_EQ(w->isEnabled(), on) << "shadow " << on;
        }
    }
    auto *postal = new CFTABarcode(60, 60);
    doc()->AddObject(postal, 0, false, false);
    ASSERT_FALSE(postal->canRotate());
    selectOnly({postal});
    panel->changeSheet(QStringLiteral("geometry"));
    settle();
    EXPECT_FALSE(o().angle.field->isEnabled());
    EXPECT_FALSE(o().angle.slider->isEnabled());
    EXPECT_FALSE(o().angle.stepper->isEnabled());
}

namespace {

class AlertKeeperMergeSource : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        if (done) {
            done({});
        }
    }
    void presentSheet(QDialog *, SheetDone) override {}
    QList<AlertRequest> alerts;
};

// The image list's file panel, answered as cancelled and counted.
struct ListPromptMergeSource : DataFilePrompts {
    FTOpenFileDataOptionsPtr askDataFile(QWidget *, const FTOpenFileDataOptionsPtr &) override
    {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

// Each merge source of the Image sheet has its own button: Browse… for the image list, Choose…
// for a photo library; a library source chosen with no library set up says so.
TEST_F(InspectorSelectionTest, EachMergeSourceHasItsButtonAndAMissingLibraryIsSaid)
{
    AlertKeeperMergeSource presenter;
    ModalPresenter::setCurrent(&presenter);
    ListPromptMergeSource listPrompt;
    DataFilePrompts::setShared(&listPrompt);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    auto *photo = new CFTPicture(CDDPicture(CDDPictureImage::fromImage(image)));
    photo->SetOrigin(10, 10);
    photo->SetSize(100, 50);
    doc()->AddObject(photo, 0, false, false);
    selectOnly({photo});
    window->selectionChanged();
    panel->changeSheet(QStringLiteral("image"));
    settle();
    QTest::mouseClick(o().imageMerged, Qt::LeftButton);
    settle();
    QComboBox *source = o().imageMergedSource;
    const struct {
        const char *title;
        QPushButton *shown;
        const char *said; // the alert's message, or none
    } rows[] = {
        {"iPhoto", o().imageMergedIPhotoChoose, "No iPhoto library is set up."},
        {"Aperture", o().imageMergedApertureChoose, "No Aperture library is set up."},
        {"Photos", o().imageMergedPhotosChoose, "No Photos library is set up."},
        {"Image List", o().imageMergedListChoose, nullptr},
    };
    const QList<QPushButton *> all{o().imageMergedIPhotoChoose, o().imageMergedApertureChoose,
                                   o().imageMergedPhotosChoose, o().imageMergedListChoose};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        presenter.alerts.clear();
        const int index = source->findText(QString::fromLatin1(row.title));
        ASSERT_GE(index, 0);
        source->setCurrentIndex(index);
        emit source->activated(index);
        settle();
        for (QPushButton *button : all) {
            EXPECT_EQ(button->isVisibleTo(panel->window()), button == row.shown)
                << button->toolTip().toStdString();
        }
        if (row.said) {
            ASSERT_EQ(presenter.alerts.size(), 1);
            EXPECT_EQ(presenter.alerts[0].message, QString::fromLatin1(row.said));
            // Its Choose… button says it again.
            QTest::mouseClick(row.shown, Qt::LeftButton);
            EXPECT_EQ(presenter.alerts.size(), 2);
        } else {
            EXPECT_TRUE(presenter.alerts.isEmpty());
            EXPECT_EQ(listPrompt.asked, 1) << "choosing the list asks for its file";
            QTest::mouseClick(row.shown, Qt::LeftButton);
            EXPECT_EQ(listPrompt.asked, 2);
        }
    }
    DataFilePrompts::setShared(nullptr);
    ModalPresenter::setCurrent(nullptr);
}

} // namespace
