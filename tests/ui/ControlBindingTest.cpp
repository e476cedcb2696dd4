// Controls bound to key paths: what they show, what they write, refused values, coalesced
// refreshes, and the helpers the panels bind with.
#include "BindingHelpers.h"
#include "CCAngleFormatter.h"
#include "CCNumberFormatter.h"
#include "ControlBinding.h"
#include "FrameGeometry.h"
#include "KeyValueMarker.h"
#include "KeyValueStore.h"
#include "PanelControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace lw;

namespace {

// A root holding a "selection" object, as the panel's root holds the main window controller.
struct Model {
    // The stores are plain members, and each test declares its Model before its window. Locals are
    // destroyed in reverse order, so the window and its child widgets are gone before the stores
    // their key paths lead to.
    KeyValueStore root;
    KeyValueStore selection;
    KeyValueStore other;
    // Root keeps a pointer to the selection member, so a path such as "selection.width" is looked
    // up in two steps: first the object under "selection", then "width" in that object.
    Model() { root.setValue(QStringLiteral("selection"), KeyValue::toVariant(&selection)); }
    // Swaps the object behind the first step of the path. Bindings made earlier keep their key
    // path and have to notice that it now leads elsewhere.
    void select(KeyValueStore *s) { root.setValue(QStringLiteral("selection"), KeyValue::toVariant(s)); }
};

// Bindings refresh from the event loop, so a test must call this between a change in the model and
// a look at the control. The second pass picks up work that was queued while the first one ran.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Stands in for a user's edit without sending keys. Returning from here means that every slot
// directly connected to editingFinished has run, so callers may check the model at once.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->setModified(true);
    edit->setText(text);
    // QLineEdit::setText() clears the modified flag, so it has to be set again here. Without it
    // the edit would look like tabbing through an untouched field, which writes nothing.
    edit->setModified(true);
    emit edit->editingFinished();
}

} // namespace

// One field is taken through its states in sequence, and each step starts from the value the last
// one left: 72, differing objects, 370, two refusals, 10, and then no selection.
TEST(ControlBindingTest, TextFieldShowsWritesAndRefuses)
{
    Model m;
    m.selection.setValue(QStringLiteral("width"), 72.0);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *binding = new ControlBinding(edit, ControlBinding::Kind::Value, &m.root,
                                       QStringLiteral("selection.width"),
                                       makeOpt(placeholdersText));
    auto *formatter = new CCNumberFormatter;
    formatter->setFormat(QStringLiteral("0.0"));
    formatter->setMinimum(0.0);
    binding->setFormatter(formatter);
    settle();
    EXPECT_EQ(edit->text(), QStringLiteral("72.0"));

    // The objects differ: the text placeholder (empty), still editable.
    m.selection.setValue(QStringLiteral("width"), multipleValuesMarker());
    settle();
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(edit->isEnabled());

    // A typed number reaches the model.
    typeInto(edit, QStringLiteral("370"));
    // Checked before settle(): the write has to happen while editingFinished is being emitted, not
    // at the next refresh. The text is compared only after settling, when "370" has become "370.0"
    // in the formatter's format.
    EXPECT_EQ(m.selection.value(QStringLiteral("width")).toDouble(), 370.0);
    settle();
    EXPECT_EQ(edit->text(), QStringLiteral("370.0"));

    // Text that is no number, or below the minimum, is refused: said, and the old value shown.
    QSignalSpy refused(binding, &ControlBinding::refused);
    // The two texts fail for different reasons: "abc" cannot be read as a number, while "-4" can
    // but lies below the formatter's minimum of 0.
    for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("-4")}) {
        typeInto(edit, bad);
        EXPECT_EQ(m.selection.value(QStringLiteral("width")).toDouble(), 370.0) << bad.toStdString();
        // There is no settle() before this check, so the refused text must be replaced by the
        // model's value during the signal itself.
        EXPECT_EQ(edit->text(), QStringLiteral("370.0")) << bad.toStdString();
    }
    ASSERT_EQ(refused.count(), 2);
    EXPECT_FALSE(refused.at(0).at(0).toString().isEmpty());

    // Tabbing through the field without typing writes nothing.
    m.selection.setValue(QStringLiteral("width"), 10.0);
    // Settling lets the refresh put the 10 into the field, so the field holds the model's own text
    // and no user edit. The counter is connected only afterwards and so counts nothing but what
    // editingFinished causes.
    settle();
    int writes = 0;
    QObject::connect(&m.selection, &KeyValue::valueChanged, [&] { ++writes; });
    emit edit->editingFinished();
    EXPECT_EQ(writes, 0);

    // Nothing selected: empty and disabled.
    m.root.setValue(QStringLiteral("selection"), QVariant());
    settle();
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(edit->isEnabled());
}

TEST(ControlBindingTest, ValidatorAdjustsOrRefuses)
{
    Model m;
    m.selection.setValue(QStringLiteral("opacity"), 0.5);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    ControlBindingOptions options = makeOpt(placeholdersText);
    options.validate = [](QVariant *v, QString *message) {
        // This test has to come before the clamping. The other way round, 300 would be turned into
        // 1 and accepted, and no message would ever be given.
        if (v->toDouble() > 100) {
            *message = QStringLiteral("too much");
            return false;
        }
        // validateMinMax changes the value through the pointer and returns true for a number, so 3
        // is accepted and reaches the model as 1.
        return validateMinMax(v, 0, 1);
    };
    auto *binding = new ControlBinding(edit, ControlBinding::Kind::Value, &m.root,
                                       QStringLiteral("selection.opacity"), options);
    binding->setFormatter(new CCNumberFormatter);
    QSignalSpy refused(binding, &ControlBinding::refused);
    typeInto(edit, QStringLiteral("3"));
    EXPECT_EQ(m.selection.value(QStringLiteral("opacity")).toDouble(), 1.0) << "clamped";
    typeInto(edit, QStringLiteral("300"));
    EXPECT_EQ(m.selection.value(QStringLiteral("opacity")).toDouble(), 1.0);
    // Two values were typed but only the 300 was refused; a clamped value is written without a
    // message.
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("too much"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

TEST(ControlBindingTest, ABurstOfChangesRefreshesOnce)
{
    Model m;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *binding = new ControlBinding(edit, ControlBinding::Kind::Value, &m.root,
                                       QStringLiteral("selection.width"));
    // The refresh due from making the binding must be over before the count is taken, or it would
    // be added to that of the burst.
    settle();
    const int before = binding->refreshCount();
    // Twenty changes leave one refresh, and that refresh reads the model when it runs, so the
    // field goes straight to the last value, 20.
    for (int i = 1; i <= 20; ++i) {
        m.selection.setValue(QStringLiteral("width"), i);
    }
    EXPECT_EQ(binding->refreshCount(), before) << "nothing before the event loop runs";
    settle();
    EXPECT_EQ(binding->refreshCount(), before + 1);
    EXPECT_EQ(edit->text(), QStringLiteral("20"));

    // A change of the selection object refreshes (once) as well.
    m.other.setValue(QStringLiteral("width"), 7);
    m.select(&m.other);
    // This asks for a refresh on top of the one due from the new selection. Both fall before the
    // event loop runs, so the count still rises by one only.
    setBindingsNeedRefresh(&window);
    settle();
    EXPECT_EQ(binding->refreshCount(), before + 2);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

TEST(ControlBindingTest, CheckBoxesButtonsAndPopUps)
{
    Model m;
    QWidget window;
    auto *check = new QCheckBox(&window);
    new ControlBinding(check, ControlBinding::Kind::Value, &m.root,
                       QStringLiteral("selection.hasShadow"));
    auto *combo = new QComboBox(&window);
    // The entries pair a model value with a title, and the values are not in the order of the
    // positions: value 1 is "Image" at position 2, and position 1 is "Linear" with value 2.
    bindTo(&m.root, QStringLiteral("selection.fillingType"), nullptr, {}, combo,
           {{0, QStringLiteral("Color")}, {2, QStringLiteral("Linear")}, {1, QStringLiteral("Image")}},
           makeOpt(placeholdersIndex));
    auto *command = new QPushButton(&window);
    new ControlBinding(command, ControlBinding::Kind::Value, &m.root,
                       QStringLiteral("selection.alignLeft"));

    m.selection.setValue(QStringLiteral("hasShadow"), multipleValuesMarker());
    m.selection.setValue(QStringLiteral("fillingType"), 1);
    m.selection.setValue(QStringLiteral("alignLeft"), notApplicableMarker());
    settle();
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Image"));
    EXPECT_FALSE(command->isEnabled()) << "a command that cannot run";

    // A mixed box becomes on when clicked.
    check->click();
    EXPECT_EQ(m.selection.value(QStringLiteral("hasShadow")), QVariant(true));
    settle();
    EXPECT_EQ(check->checkState(), Qt::Checked);

    // QComboBox emits activated() only for a user's choice, so the test emits it by hand. The
    // argument is the position 1, and the model must receive that entry's value, 2.
    emit combo->activated(1);
    EXPECT_EQ(m.selection.value(QStringLiteral("fillingType")).toInt(), 2);
    m.selection.setValue(QStringLiteral("fillingType"), multipleValuesMarker());
    settle();
    EXPECT_EQ(combo->currentIndex(), -1) << "no entry while the objects differ";

    // An empty value under an existing selection leaves a command enabled; it was the
    // not-applicable marker that disabled it.
    m.selection.setValue(QStringLiteral("alignLeft"), QVariant());
    settle();
    ASSERT_TRUE(command->isEnabled());
    // Running a command means writing true to its key path. The plain store simply keeps the
    // value, which lets the test see that the click arrived.
    command->click();
    EXPECT_EQ(m.selection.value(QStringLiteral("alignLeft")), QVariant(true)) << "ran";
}

TEST(ControlBindingTest, EnabledBindingsCombine)
{
    Model m;
    QWidget window;
    auto *edit = new QLineEdit(&window);
    new ControlBinding(edit, ControlBinding::Kind::Value, &m.root, QStringLiteral("selection.w"));
    new ControlBinding(edit, ControlBinding::Kind::Enabled, &m.root, QStringLiteral("selection.a"));
    new ControlBinding(edit, ControlBinding::Kind::Enabled2, &m.root, QStringLiteral("selection.b"));
    // The field is enabled only when both conditions hold. The second and third cases swap the
    // false side, so neither binding can decide alone or overrule the other. The marker does not
    // count as true, while the number 1 does.
    struct Case {
        QVariant a, b;
        bool enabled;
    } cases[] = {{true, true, true},
                 {true, false, false},
                 {false, true, false},
                 {multipleValuesMarker(), true, false},
                 {1, 1, true}};
    for (const Case &c : cases) {
        // The field's own value is set as well, so that only the two conditions can disable it.
        m.selection.setValue(QStringLiteral("w"), 1);
        m.selection.setValue(QStringLiteral("a"), c.a);
        m.selection.setValue(QStringLiteral("b"), c.b);
        settle();
        EXPECT_EQ(edit->isEnabled(), c.enabled) << c.a.toString().toStdString();
    }
}

TEST(ControlBindingTest, AngleFieldStepperAndSlider)
{
    // Model in radians, shown in degrees of the turned angle.
    Model m;
    m.selection.setValue(QStringLiteral("angle"), 0.0);
    const ValueTransform toDeg = [](const QVariant &v) {
        // fmod keeps the sign of its first operand, so a negative result is moved up by a full
        // turn. For a model value of pi/180 this gives -1 and then 359.
        double d = std::fmod(-v.toDouble() * 180.0 / M_PI, 360.0);
        return QVariant(d < 0 ? d + 360.0 : d);
    };
    const ValueTransform fromDeg = [](const QVariant &v) {
        // The same folding on the way back: 370 degrees is -370, folded to -10, and a full turn is
        // added, so the model gets 2 pi - pi/18. Through toDeg that reads as 10 again.
        double r = std::fmod(-v.toDouble() * M_PI / 180.0, 2 * M_PI);
        return QVariant(r < 0 ? r + 2 * M_PI : r);
    };
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *stepper = new Stepper(&window);
    auto *slider = new ValueSlider(&window);
    // All three controls share one key path and the same pair of transforms, so a write from one
    // of them shows in the others. The field has no limits, which lets 370 through to be folded
    // instead of refused.
    bindGroup(&m.root, QStringLiteral("selection.angle"), nullptr, {}, slider, 0, 360, 0,
              makeOpt(placeholdersNone, toDeg, {}, {}, fromDeg), field, new CCAngleFormatter,
              -kNoLimit, kNoLimit, makeOpt(placeholdersText, toDeg, {}, {}, fromDeg), stepper, 1,
              true, makeOpt(placeholdersNone, toDeg, {}, {}, fromDeg));
    stepper->setMinimum(0);
    stepper->setMaximum(360);
    typeInto(field, QStringLiteral("370"));
    settle();
    EXPECT_NEAR(m.selection.value(QStringLiteral("angle")).toDouble(), 2 * M_PI - M_PI / 18, 1e-9);
    EXPECT_EQ(field->text(), QStringLiteral("10.0°"));

    m.selection.setValue(QStringLiteral("angle"), M_PI / 180); // shows 359
    settle();
    EXPECT_NEAR(stepper->value(), 359.0, 1e-9);
    stepper->stepUp();
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("0.0°")) << "one step up from 359 shows 0";
    EXPECT_NEAR(slider->doubleValue(), 0.0, 0.5);
}

TEST(ControlBindingTest, SteppersSlidersAndColourWells)
{
    // Without wrapping, a step stops at the limit: 10 + 5 would be 15 and becomes 12, and 2 - 5
    // would be -3 and becomes 0. The spy counts only the two steps, not the setValue() between
    // them.
    Stepper stepper;
    stepper.setIncrement(5);
    stepper.setMinimum(0);
    stepper.setMaximum(12);
    stepper.setValue(10);
    QSignalSpy stepped(&stepper, &Stepper::stepped);
    stepper.stepUp();
    EXPECT_EQ(stepper.value(), 12.0) << "clamped without wrapping";
    stepper.setValue(2);
    stepper.stepDown();
    EXPECT_EQ(stepper.value(), 0.0);
    EXPECT_EQ(stepped.count(), 2);

    // The thickness slider stops on its six marks only.
    ValueSlider slider;
    slider.setRange(0, 5);
    // Six marks over 0 to 5 lie one apart, so 3.58 goes to the nearest mark, 4.
    slider.setNumberOfTickMarks(6, true);
    EXPECT_EQ(slider.maximum(), 5);
    slider.setDoubleValue(3.58);
    EXPECT_EQ(slider.doubleValue(), 4.0);

    Model m;
    m.selection.setValue(QStringLiteral("colour"), QColor(Qt::red));
    QWidget window;
    auto *well = new ColorWell(&window);
    new ControlBinding(well, ControlBinding::Kind::Value, &m.root,
                       QStringLiteral("selection.colour"), makeOpt(placeholdersColor));
    settle();
    EXPECT_EQ(well->color(), QColor(Qt::red));
    m.selection.setValue(QStringLiteral("colour"), multipleValuesMarker());
    settle();
    EXPECT_EQ(well->color(), QColor(Qt::white)) << "white when there is nothing to show";
    // Emitted by hand in place of a choice by the user. The colour replaces the marker at once,
    // without a refresh.
    emit well->colorChosen(QColor(Qt::blue));
    EXPECT_EQ(m.selection.value(QStringLiteral("colour")).value<QColor>(), QColor(Qt::blue));
}

TEST(BindingHelpersTest, KeyPathsOptionsAndValidators)
{
    // The suffix is appended as given, so callers pass its leading dot themselves; without an
    // argument the path ends at the selected objects.
    EXPECT_EQ(selCompKey(),
              QStringLiteral("mainWCController.selectedComponentsController.selectedObjects"));
    EXPECT_EQ(selCompKey(QStringLiteral(".hasFill")),
              QStringLiteral("mainWCController.selectedComponentsController.selectedObjects.hasFill"));
    EXPECT_EQ(selComp2Key(QStringLiteral(".sizeX")),
              QStringLiteral("mainWCController.selectedComponents2Controller.selectedObjects.sizeX"));
    EXPECT_EQ(mainWCKey(QStringLiteral(".alignComponentsLeft")),
              QStringLiteral("mainWCController.alignComponentsLeft"));

    // Transformers chain in order and reverse last first; placeholders by kind.
    const ValueTransform plus1 = [](const QVariant &v) { return QVariant(v.toInt() + 1); };
    const ValueTransform times2 = [](const QVariant &v) { return QVariant(v.toInt() * 2); };
    // The reverse pair is not the inverse of the forward pair, so the results show the order
    // alone: forward (3 + 1) * 2 = 8, and reverse, last first, 3 * 2 + 1 = 7.
    const ControlBindingOptions o = makeOpt(placeholdersIndex, plus1, times2, {}, plus1, times2);
    EXPECT_EQ(o.transform(3).toInt(), 8);
    EXPECT_EQ(o.reverse(3).toInt(), 7);
    EXPECT_EQ(o.placeholders, placeholdersIndex);
    EXPECT_FALSE(makeOpt(placeholdersNone).transform) << "passes values through";

    struct Case {
        QVariant in;
        bool ok;
        double out;
    } minMax[] = {{1.5, true, 1}, {-2, true, 0}, {0.3, true, 0.3}, {QStringLiteral("x"), false, 0}};
    for (const Case &c : minMax) {
        // The validator writes through its pointer, so it gets a copy. The expected number is
        // compared only for accepted input; the "x" cannot be read as a number and is refused.
        QVariant v = c.in;
        EXPECT_EQ(validateMinMax(&v, 0, 1), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.out);
        }
    }
    // A null pointer offers nothing to clamp and counts as valid.
    EXPECT_TRUE(validateMinMax(nullptr, 0, 1));
    // A negative angle is folded into one full turn: -pi/2 + 2 pi = 1.5 pi.
    QVariant angle = -M_PI / 2;
    ASSERT_TRUE(validateAngle(&angle));
    EXPECT_NEAR(angle.toDouble(), 1.5 * M_PI, 1e-12);
    QVariant text = QStringLiteral("north");
    EXPECT_FALSE(validateAngle(&text));
}

// The two functions number corners differently: (minX, minY) is 0 for frameCorner but 1 for
// moveFrameCorner, and (maxX, maxY) is 2 and 3. In the drag across the right edge, minX goes from
// 0 to 200 past maxX at 100; the edges change places, and the frame spans 100 to 200.
TEST(FrameGeometryTest, CornersMovesAndDrags)
{
    // QRectF takes y downward, so its own bottom() would return 70 here, the upper edge in these
    // coordinates.
    const QRectF frame(10, 20, 100, 50); // y upward: bottom 20, top 70
    EXPECT_EQ(frameCorner(frame, 0), QPointF(10, 20));
    EXPECT_EQ(frameCorner(frame, 2), QPointF(110, 70));
    EXPECT_EQ(frameCorner(frame, 7), QPointF(0, 0));
    // Resizing keeps the origin and adds to the size, 100 + 5 by 50 - 10; moving keeps the size
    // and adds to the origin.
    EXPECT_EQ(resizeFrameBy(frame, 5, -10), QRectF(10, 20, 105, 40));
    EXPECT_EQ(moveFrameBy(frame, 5, -10), QRectF(15, 10, 100, 50));
    // The top-right corner put on another frame's top-right corner.
    EXPECT_EQ(moveFrameByCorner(frame, 2, QRectF(0, 0, 300, 200)), QRectF(200, 150, 100, 50));

    // Corner 1 moves (minX, minY): pulled 200 to the right across the right edge.
    EXPECT_EQ(moveFrameCorner(QRectF(0, 0, 100, 40), 1, 200, 0), QRectF(100, 0, 100, 40));
    // Corner 3 moves (maxX, maxY) while (minX, minY) stays.
    EXPECT_EQ(moveFrameCorner(frame, 3, 10, 10), QRectF(10, 20, 110, 60));
    // An unknown corner number gives an empty rectangle, not the unchanged frame.
    EXPECT_EQ(moveFrameCorner(frame, 9, 10, 10), QRectF());
}
