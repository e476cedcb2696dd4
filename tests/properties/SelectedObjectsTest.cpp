// The object wrappers and the selected-objects controller together: the summary a binding
// reads, one undo step per write to several objects, the picture and geometry keys, change
// notices, and wrappers that go with their objects.
#include "CADocument.h"
#include "CCAngleFormatter.h"
#include "CComponent.h"
#include "CComponentHost.h"
#include "CFTCoreDoc.h"
#include "CDDColor.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTBoxField.h"
#include "CFTFilledBasicShape.h"
#include "CFTPicture.h"
#include "FTGeometry.h"
#include "IArrayController.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "KeyValueStore.h"
#include "UndoManager.h"
#include "ValueTransformers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

using namespace lw;

namespace {

// Puts shapes and pictures into a label document, wraps them, selects them in a controller, and
// then reads and writes by string key, checking both what the controller reports and what the
// objects hold. A read gathers the selected wrappers' answers into a summary map with value and
// multipleValue, or gives a marker when no object answers. A write goes out to the wrappers and
// becomes one undo step once the open groups are closed. Notices of changed values arrive through
// the event loop, so tests run it before counting them. Two tests put a recording host in the
// window's place and remove it before they end.
constexpr double kPi = std::numbers::pi;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

class SelectedObjectsTest : public testing::Test
{
protected:
    CADocument document{documentTypeLabel};
    // Declared after the document, so it is destroyed before the document whose objects it refers
    // to.
    IArrayController controller;

    UndoManager &undo() { return document.undoManager(); }

    // Only the width and the fill vary between shapes. The height is fixed at 30, which a later
    // test expects as sizeY, and the plain colour fill is what makes the colour keys answer.
    CFTFilledBasicShape *shape(double width, const QColor &fill = kRed)
    {
        auto *s = new CFTFilledBasicShape(10, 10, width, 30, nullptr);
        s->SetFilled(true);
        s->SetFillingType(fillTypeColor);
        const CDDColor color(fill);
        s->SetFillColor(&color);
        document.ftDocument()->AddObject(s, 0, false, false);
        return s;
    }

    // The image is 40 x 20 but the frame is 100 x 50, so a test can tell the picture's own size
    // from the size of its frame.
    CFTPicture *photo()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        auto *p = new CFTPicture(CDDPicture(CDDPictureImage::fromImage(image)));
        p->SetOrigin(0, 0);
        p->SetSize(100, 50);
        document.ftDocument()->AddObject(p, 0, false, false);
        return p;
    }

    CComponent *wrap(CFTComponent *object)
    {
        CComponent *wrapper = CComponent::componentWithFTComponent(object);
        wrapper->setDocument(&document);
        return wrapper;
    }

    // Selects the objects (top level and responding alike).
    QList<CComponent *> select(const QList<CFTComponent *> &objects)
    {
        QList<CComponent *> wrappers;
        for (CFTComponent *o : objects) {
            wrappers.append(wrap(o));
        }
        controller.setSelectedObjects(wrappers);
        controller.setSuperComps(wrappers);
        return wrappers;
    }

    // Stands for the end of a user action. Writes made between two calls can share a step, so the
    // undo counts in the tests depend on where this is called.
    void endStep() { undo().closeOpenGroups(); }

    static QVariantMap summaryOf(const QVariant &v)
    {
        // A fatal assertion cannot be used in a function that returns a value, so after a failure
        // here the caller goes on with whatever toMap yields.
        EXPECT_TRUE(isSelectionSummary(v));
        return v.toMap();
    }
};

} // namespace

TEST_F(SelectedObjectsTest, SummaryOfMixedSingleAndEmptySelections)
{
    // The first and last widths are equal, so the difference lies only in the middle object;
    // comparing just the two ends would miss it.
    select({shape(10), shape(20), shape(10)});
    // The walk starts at the last object (10) and stops at the first difference.
    QVariantMap s = summaryOf(controller.summaryForKey(QStringLiteral("sizeX")));
    EXPECT_DOUBLE_EQ(s.value(QStringLiteral("value")).toDouble(), 10.0);
    EXPECT_TRUE(s.value(QStringLiteral("multipleValue")).toBool());
    // The transformer reduces a summary to its single value, or to the MultipleValues marker when
    // multipleValue is set.
    EXPECT_EQ(keyValueMarker(OneOrNoneTransformer::shared()->transformedValue(s)),
              KeyValueMarker::MultipleValues);

    select({shape(10)});
    s = summaryOf(controller.summaryForKey(QStringLiteral("fillColorColor")));
    EXPECT_EQ(s.value(QStringLiteral("value")).value<QColor>(), kRed);
    EXPECT_FALSE(s.value(QStringLiteral("multipleValue")).toBool());

    // Objects without a value do not count: only the stroked shape answers a width.
    CFTFilledBasicShape *stroked = shape(10);
    stroked->SetStroked(true);
    stroked->SetLineWidth(3.0);
    CFTFilledBasicShape *plain = shape(10);
    plain->SetStroked(false);
    select({stroked, plain});
    s = summaryOf(controller.summaryForKey(QStringLiteral("strokeWidth")));
    EXPECT_DOUBLE_EQ(s.value(QStringLiteral("value")).toDouble(), 3.0);
    EXPECT_FALSE(s.value(QStringLiteral("multipleValue")).toBool());

    select({});
    EXPECT_EQ(keyValueMarker(controller.summaryForKey(QStringLiteral("sizeX"))),
              KeyValueMarker::NoSelection);
    // The shape has no stroke, so nobody answers strokeColor. The result is the same marker as for
    // an empty selection, and a caller cannot tell the two apart by it.
    select({plain});
    EXPECT_EQ(keyValueMarker(controller.summaryForKey(QStringLiteral("strokeColor"))),
              KeyValueMarker::NoSelection);
}

TEST_F(SelectedObjectsTest, KeyPathsThroughTheController)
{
    select({shape(10)});
    // Only the key right after selectedObjects is kept, so fill.color gives fill. A path with
    // another beginning, or with nothing after selectedObjects, gives a null string.
    EXPECT_EQ(IArrayController::parseKeyPath(QStringLiteral("selectedObjects.fill.color")),
              QStringLiteral("fill"));
    EXPECT_TRUE(IArrayController::parseKeyPath(QStringLiteral("arrangedObjects.sizeX")).isNull());
    EXPECT_TRUE(IArrayController::parseKeyPath(QStringLiteral("selectedObjects")).isNull());

    // The way a control reaches it: the window controller's key, then the selection.
    KeyValueStore window;
    // Storing the controller as a variant lets one key path run from the window's store into the
    // controller and on into the selection.
    window.setValue(QStringLiteral("selectedComponentsController"),
                    KeyValue::toVariant(&controller));
    const QVariant read = window.valueForKeyPath(
        QStringLiteral("selectedComponentsController.selectedObjects.sizeX"));
    EXPECT_DOUBLE_EQ(summaryOf(read).value(QStringLiteral("value")).toDouble(), 10.0);
    // The trailing x is ignored: the path comes down to sizeY, and the shape's height of 30 is
    // returned.
    EXPECT_DOUBLE_EQ(
        summaryOf(controller.valueForSelectionKeyPath(QStringLiteral("selectedObjects.sizeY.x")))
            .value(QStringLiteral("value"))
            .toDouble(),
        30.0);
}

TEST_F(SelectedObjectsTest, WriteToSeveralObjectsIsOneUndoStepAndEqualValuesNone)
{
    CFTFilledBasicShape *a = shape(10);
    CFTFilledBasicShape *b = shape(20);
    CFTFilledBasicShape *c = shape(30);
    select({a, b, c});

    // The return value tells whether the write was taken; if it was not, the comparisons below
    // would mean nothing, so the test stops.
    ASSERT_TRUE(controller.selection()->setValue(QStringLiteral("fillColorColor"), kBlue));
    endStep();
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Color"));
    for (CFTComponent *o : {a, b, c}) {
        EXPECT_EQ(o->GetFillColor()->getData(), kBlue);
    }

    // The same value again: no step, and the name stays.
    controller.selection()->setValue(QStringLiteral("fillColorColor"), kBlue);
    endStep();
    EXPECT_EQ(undo().undoCount(), 1);

    undo().undo();
    for (CFTComponent *o : {a, b, c}) {
        EXPECT_EQ(o->GetFillColor()->getData(), kRed);
    }
    // The name moves with the step to the redo side.
    EXPECT_EQ(undo().redoActionName(), QStringLiteral("Set Color"));
    undo().redo();
    for (CFTComponent *o : {a, b, c}) {
        EXPECT_EQ(o->GetFillColor()->getData(), kBlue);
    }
}

TEST_F(SelectedObjectsTest, GradientAndShadowOnThreeObjectsAreOneStepEach)
{
    CFTFilledBasicShape *a = shape(10);
    CFTFilledBasicShape *b = shape(20);
    CFTFilledBasicShape *c = shape(30);
    select({a, b, c});

    controller.setValueForSelection(QStringLiteral("fillingType"), fillTypeLinearGradient);
    endStep();
    controller.setValueForSelection(QStringLiteral("hasShadow"), true);
    endStep();
    // Two writes to three objects make two steps. The shadow came last, so the first undo removes
    // it from all three while the gradient stays, and the second brings back the colour fill.
    EXPECT_EQ(undo().undoCount(), 2);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Shadow"));
    for (CFTComponent *o : {a, b, c}) {
        EXPECT_EQ(o->GetFillingType(), fillTypeLinearGradient);
        EXPECT_TRUE(o->HasShadow());
    }
    // The colour keys stop answering, the gradient keys start.
    EXPECT_EQ(keyValueMarker(controller.summaryForKey(QStringLiteral("fillColorColor"))),
              KeyValueMarker::NoSelection);
    EXPECT_TRUE(isSelectionSummary(controller.summaryForKey(QStringLiteral("fillGradientAngle"))));
    // A gradient fill becomes the document's default; an image fill would not.
    EXPECT_EQ(document.ftDocument()->mDefComponentBox.GetFillingType(), fillTypeLinearGradient);

    undo().undo();
    for (CFTComponent *o : {a, b, c}) {
        EXPECT_FALSE(o->HasShadow());
        EXPECT_EQ(o->GetFillingType(), fillTypeLinearGradient);
    }
    undo().undo();
    for (CFTComponent *o : {a, b, c}) {
        EXPECT_EQ(o->GetFillingType(), fillTypeColor);
    }
}

TEST_F(SelectedObjectsTest, GradientAndShadowGeometryAsTheUserSeesIt)
{
    CFTFilledBasicShape *s = shape(10);
    CComponent *w = wrap(s);
    // The gradient keys start answering with a gradient fill, so the type is set before the angle
    // is read.
    w->setFillingType(fillTypeLinearGradient);
    s->SetGradientAngle(0.25);
    // The user's angle runs the opposite way to the stored one, which is a fraction of a turn:
    // 0.25 reads as (1 - 0.25) * 2 * pi = 3 * pi / 2. Writing pi / 2, a quarter turn, stores 1 -
    // 0.25 = 0.75.
    EXPECT_NEAR(w->fillGradientAngle().toDouble(), 3 * kPi / 2, 1e-12);
    w->setFillGradientAngle(kPi / 2);
    EXPECT_NEAR(s->GetGradientAngle(), 0.75, 1e-12);
    s->SetGradientWidth(50);
    // The object keeps this width in hundredths and the wrapper gives a fraction: 50 reads as 0.5,
    // and writing -1.0 stores -100. Negative values are kept.
    EXPECT_DOUBLE_EQ(w->fillGradientLinerWidth().toDouble(), 0.5);
    w->setFillGradientLinerWidth(-1.0);
    EXPECT_DOUBLE_EQ(s->GetGradientWidth(), -100.0);

    // Closes off the gradient writes first; otherwise the shadow could join their step and the
    // count would not rise by exactly one.
    endStep();
    const int steps = undo().undoCount();
    // Switches the shadow on and sets its distance, blur and angle in one go, and all of that must
    // count as a single step.
    w->setDefaultShadow();
    endStep();
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Shadow"));
    EXPECT_TRUE(s->HasShadow());
    EXPECT_DOUBLE_EQ(s->GetShadowOffsetDistance(), 2.0);
    EXPECT_DOUBLE_EQ(s->GetShadowBlurRadius(), 1.0);
    EXPECT_NEAR(w->shadowAngle().toDouble(), 7 * kPi / 4, 1e-9);
}

TEST_F(SelectedObjectsTest, OvalMaskAndOpacityOnAPhotoUndoEach)
{
    CFTPicture *p = photo();
    select({p});
    CComponent *w = controller.selectedObjects().first();
    ASSERT_TRUE(w->hasImage().toBool());
    EXPECT_FALSE(w->imageMask().isValid()); // not masked: the mask does not apply

    QImage oval(40, 20, QImage::Format_Grayscale8);
    // Black everywhere with a white ellipse on top: the grey level later becomes the alpha, so
    // white areas stay visible and black ones vanish.
    oval.fill(0);
    {
        // The inner block ends the painter, so the drawing is finished before the image is handed
        // on.
        QPainter painter(&oval);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(oval.rect());
    }
    // Masking goes on first because imageMask does not apply to an unmasked picture. Mask and
    // opacity follow as steps of their own, and the undos below walk back through the three in
    // reverse.
    controller.setValueForSelection(QStringLiteral("imageMasked"), true);
    endStep();
    controller.setValueForSelection(QStringLiteral("imageMask"), oval);
    endStep();
    controller.setValueForSelection(QStringLiteral("imageOpacity"), 0.4);
    endStep();
    EXPECT_EQ(undo().undoCount(), 3);
    EXPECT_TRUE(p->IsMasked());
    ASSERT_TRUE(p->getMask() && p->getMask()->getData());
    // The grey oval became black with the grey levels as alpha.
    const QImage mask = p->getMask()->getData()->bitmap();
    // Pixel (20, 10) is the centre of the 40 x 20 ellipse, painted white, hence alpha 255. Pixel
    // (0, 0) is a corner outside it, still black, hence alpha 0.
    EXPECT_EQ(qAlpha(mask.pixel(20, 10)), 255);
    EXPECT_EQ(qAlpha(mask.pixel(0, 0)), 0);
    EXPECT_NEAR(p->GetImageOpacity(), 0.4, 1e-6);

    undo().undo();
    EXPECT_NEAR(p->GetImageOpacity(), 1.0, 1e-6);
    // Takes away only the mask image; the masked flag goes with the undo after it.
    undo().undo();
    EXPECT_FALSE(w->imageMask().isValid());
    undo().undo();
    EXPECT_FALSE(p->IsMasked());
}

TEST_F(SelectedObjectsTest, TileScaleMapping)
{
    // Larger tiles mean smaller scales, but not in plain inverse proportion: going from size 1 to
    // size 2 divides the scale by eight, 487764 / 8 = 60970.5. The two functions must undo each
    // other, which the size 2 pair checks both ways.
    EXPECT_NEAR(CComponent::tileSizeForScale(487764.0f), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(CComponent::tileScaleForSize(2.0), 60970.5f);
    EXPECT_NEAR(CComponent::tileSizeForScale(60970.5f), 2.0, 1e-6);

    CFTPicture *p = photo();
    CComponent *w = wrap(p);
    EXPECT_FALSE(w->imageTile().isValid()); // not tiled
    w->setImageTiled(true);
    EXPECT_EQ(p->GetDataPlacing(), 1);
    w->setImageTile(2.0);
    EXPECT_FLOAT_EQ(p->GetTileScale(), 60970.5f);
    EXPECT_NEAR(w->imageTile().toDouble(), 2.0, 1e-6);
    // The validator corrects instead of refusing: 0.5 lies below the lower limit of 1, so it is
    // raised in place and the call still returns true.
    QVariant tile = 0.5;
    EXPECT_TRUE(w->validateValue(QStringLiteral("imageTile"), &tile));
    EXPECT_DOUBLE_EQ(tile.toDouble(), 1.0);
}

TEST_F(SelectedObjectsTest, ReplacingAPictureKeepsItsAreaAndCentre)
{
    CFTPicture *p = photo(); // 100 x 50 at the origin
    CComponent *w = wrap(p);
    QImage square(30, 30, QImage::Format_RGB32);
    square.fill(Qt::red);
    w->replaceImage(square, true);
    // The frame's area of 100 * 50 = 5000 is kept, so a square image gets sides of sqrt(5000),
    // about 70.71. With the centre held at (50, 25), the origin moves to about (14.64, -10.36).
    EXPECT_NEAR(p->GetSizeX(), std::sqrt(5000.0), 1e-6);
    EXPECT_NEAR(p->GetSizeY(), std::sqrt(5000.0), 1e-6);
    EXPECT_NEAR(p->GetOriginX() + p->GetSizeX() / 2, 50.0, 1e-6);
    EXPECT_NEAR(p->GetOriginY() + p->GetSizeY() / 2, 25.0, 1e-6);
    endStep();
    undo().undo();
    // The original photo is 40 wide and the square that replaced it 30, so this tells which image
    // the undo left in place.
    EXPECT_EQ(p->pictureImage()->bitmap().width(), 40);
}

TEST_F(SelectedObjectsTest, AngleTypedAsDegreesComesBackNormalised)
{
    CFTFilledBasicShape *s = shape(10);
    select({s});
    // The angle field: the formatter stores 370 as 10 degrees, the binding turns degrees into
    // the model's radians.
    CCAngleFormatter formatter;
    double typed = 0.0;
    ASSERT_TRUE(formatter.getObjectValue(&typed, QStringLiteral("370")));
    EXPECT_NEAR(typed, 10.0, 1e-9);
    const auto deg = RadianToDegreeAndNormalizeTransformer::shared();
    controller.setValueForSelection(QStringLiteral("rotateAngle"),
                                    deg->reverseTransformedValue(typed));
    // The order in the chain matters: the first transformer takes the bare radians out of the
    // summary map, and only then is there a number for the second to turn into degrees.
    const QVariant shown = ConveyorTransformer::transformerWithTransformers(
                               {OneOrNoneTransformer::shared(), deg})
                               ->transformedValue(controller.summaryForKey(QStringLiteral("rotateAngle")));
    EXPECT_NEAR(shown.toDouble(), 10.0, 1e-9);
    // The object turns the opposite way to the angle the user sees, so 10 degrees is held as 350.
    // Normalising first lets the object hold any equivalent angle, such as -10 degrees.
    EXPECT_NEAR(FTNormalizeMathAngle(s->GetAngle()), 2 * kPi - 10.0 / 180.0 * kPi, 1e-9);

    CComponent *w = controller.selectedObjects().first();
    // A negative angle reads back within one positive turn: -pi / 2 + 2 * pi = 3 * pi / 2.
    w->setRotateAngle(-kPi / 2);
    EXPECT_NEAR(w->rotateAngle().toDouble(), 3 * kPi / 2, 1e-12);
    endStep();
    const int steps = undo().undoCount();
    // This is the angle already held plus one full turn. It is the same angle once normalised, so
    // no step may be registered.
    w->setRotateAngle(2 * kPi + 3 * kPi / 2);
    endStep();
    EXPECT_EQ(undo().undoCount(), steps);
}

TEST_F(SelectedObjectsTest, ValidatorsClampAndRefuse)
{
    CFTFilledBasicShape *s = shape(10);
    CComponent *w = wrap(s);
    // Each value is corrected and accepted. A zero stroke rises to 0.01, 40 sides are cut to 32,
    // opacity 1.5 to 1 and gradient width -2 to -1, while 0.3 is in range and stays. The shadow
    // angle is wrapped, not clamped: -pi / 4 + 2 * pi = 7 * pi / 4. A negative size becomes the
    // object's own minimum.
    const struct {
        const char *key;
        QVariant in;
        double out;
    } cases[] = {
        {"strokeWidth", 0.0, 0.01},       {"smartShapeSideCount", 40, 32},
        {"fillColorOpacity", 1.5, 1.0},   {"fillGradientLinerWidth", -2.0, -1.0},
        {"imageOpacity", 0.3, 0.3},       {"shadowAngle", -kPi / 4, 7 * kPi / 4},
        {"sizeX", -5.0, s->GetMinSizeX()},
    };
    for (const auto &c : cases) {
        // The validator writes its correction through the pointer, so it gets a copy and the table
        // keeps its input.
        QVariant v = c.in;
        // One plain shape with a colour fill validates the gradient and image keys too, so
        // validation does not wait for a key to apply to the object.
        EXPECT_TRUE(w->validateValue(QLatin1String(c.key), &v)) << c.key;
        EXPECT_NEAR(v.toDouble(), c.out, 1e-12) << c.key;
    }
    QVariant text = QStringLiteral("wide");
    EXPECT_FALSE(w->validateValue(QStringLiteral("strokeWidth"), &text));
    // The selection follows the same rules as a single wrapper: a width that is too small is
    // raised, text is refused. The minimum is taken from the first shape, the second being of the
    // same type.
    select({s, shape(20)});
    QVariant width = -1.0;
    EXPECT_TRUE(controller.selection()->validateValue(QStringLiteral("sizeX"), &width));
    EXPECT_DOUBLE_EQ(width.toDouble(), s->GetMinSizeX());
    EXPECT_FALSE(controller.selection()->validateValue(QStringLiteral("sizeX"), &text));
    // The colour key does not check the type: text that the number keys refuse passes here.
    EXPECT_TRUE(w->validateValue(QStringLiteral("fillColorColor"), &text));
}

TEST_F(SelectedObjectsTest, ChangeNoticesAreCoalescedAndFollowUndo)
{
    select({shape(10), shape(20), shape(30)});
    // The second half of the test expects notices after an undo, which changes the objects without
    // a write through the controller, so the controller is given the undo manager beforehand.
    controller.setUndoManager(&undo());
    KeyValueStore window;
    window.setValue(QStringLiteral("c"), KeyValue::toVariant(&controller));
    KeyValueObserver observer(&window, QStringLiteral("c.selectedObjects.fillColorColor"));
    int notices = 0;
    QObject::connect(&observer, &KeyValueObserver::valueChanged, [&] { ++notices; });

    // Goes the whole way a control would: from the store by key c to the controller, then to all
    // three shapes.
    observer.setValue(kBlue);
    endStep();
    EXPECT_EQ(notices, 0); // not yet: the burst is announced once, later
    // Lets the pending notice out. Three changed objects must end in one call, not three.
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(OneOrNoneTransformer::shared()->transformedValue(observer.value()).value<QColor>(),
              kBlue);

    undo().undo();
    QCoreApplication::processEvents();
    // At least one more is required, not exactly one; what matters is that the value read
    // afterwards is the old colour.
    EXPECT_GE(notices, 2);
    EXPECT_EQ(OneOrNoneTransformer::shared()->transformedValue(observer.value()).value<QColor>(),
              kRed);

    const int before = notices;
    // A new selection is announced at once: the count is checked without running the event loop.
    select({shape(40)});
    EXPECT_GT(notices, before);
}

TEST_F(SelectedObjectsTest, OneWrapperPerObjectAndItGoesWithItsObject)
{
    // Belongs to no document, so the test itself has to delete it.
    auto *loose = new CFTBoxField(0, 0, 10, 10, nullptr); // in no document
    CComponent *w = CComponent::componentWithFTComponent(loose);
    EXPECT_EQ(CComponent::componentWithFTComponent(loose), w);
    EXPECT_EQ(w->document(), nullptr);
    // Becomes null when the wrapper is destroyed, which makes the check after the delete possible;
    // w itself must not be used from there on.
    QPointer<CComponent> guard(w);
    controller.setSelectedObjects({w});
    controller.setSuperComps({w});

    delete loose;
    EXPECT_TRUE(guard.isNull());
    // The old address serves only as a lookup key. An entry left behind would hand a dead wrapper
    // to a later object that happened to get the same address.
    EXPECT_EQ(CComponent::cachedComponent(loose), nullptr);
    // The controller reads and writes without touching the gone object.
    EXPECT_EQ(keyValueMarker(controller.summaryForKey(QStringLiteral("sizeX"))),
              KeyValueMarker::NoSelection);
    // No object is left to take the value, so the write reports false.
    EXPECT_FALSE(controller.setValueForSelection(QStringLiteral("sizeX"), 5.0));
    // The list is checked only after the event loop has run; the read and the write above had to
    // cope before that.
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.selectedObjects().isEmpty());

    // Dropping a document's wrappers makes a new one on the next request.
    CFTFilledBasicShape *s = shape(10);
    QPointer<CComponent> first(wrap(s));
    // Removes the wrappers only. The shape stays in the document, so it can be wrapped again
    // below.
    CComponent::removeCashedComonentsRelatedTo(&document);
    EXPECT_TRUE(first.isNull());
    // Checked for null and not against the old wrapper, because a new one may be placed at the
    // same address.
    EXPECT_NE(wrap(s), nullptr);
}

TEST_F(SelectedObjectsTest, ConversionsBetweenObjectsAndWrappers)
{
    CFTFilledBasicShape *s = shape(10);
    // The two directions treat gaps differently. A null object is skipped on the way to wrappers,
    // so that list can get shorter. On the way back the length is kept and a value that is not a
    // wrapper becomes a null entry, so positions still match but callers have to check for null.
    const QList<CComponent *> wrappers = cComponentsFromFTComps({s, nullptr});
    ASSERT_EQ(wrappers.size(), 1);
    KeyValueStore notAWrapper;
    const auto objects = ftCompsFromCComponents({wrappers.first(), &notAWrapper});
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], s);
    EXPECT_EQ(objects[1], nullptr);
    EXPECT_TRUE(cComponentsFromFTComps({}).isEmpty());
}

TEST_F(SelectedObjectsTest, AChangeIsAlsoAnnouncedForTheKeysThatDependOnIt)
{
    CFTFilledBasicShape *s = shape(10);
    CComponent *w = wrap(s);
    QStringList changed;
    QObject::connect(w, &KeyValue::valueChanged, [&](const QString &key) { changed << key; });
    w->setFillingType(fillTypeRadialGradient);
    // A new fill type decides which of these keys have a value, so observers of each one must hear
    // of it. Only presence is checked, not the order or the number of notices.
    for (const char *key : {"fillingType", "fillColorColor", "fillColorOpacity",
                            "fillGradientAngle", "fillGradientRadialRadius", "hasImage"}) {
        EXPECT_TRUE(changed.contains(QLatin1String(key))) << key;
    }
    // Through two steps: "imageTinted" changes "hasFill", which changes "fillingType".
    EXPECT_TRUE(CComponent::dependentKeys(QStringLiteral("imageTinted"))
                    .contains(QStringLiteral("fillingType")));
    EXPECT_TRUE(CComponent::dependentKeys(QStringLiteral("editing"))
                    .contains(QStringLiteral("canChnageGeometry")));
}

namespace {

// A window that records what the wrappers ask of it.
class RecordingHost : public CComponentHost
{
public:
    int invalidated = 0;
    int selectionNotices = 0;
    QStringList windowKeys;
    QStringList actions;
    void invalidateObject(CFTComponent *) override { ++invalidated; }
    void selectionChanged() override { ++selectionNotices; }
    void willChangeWindowValueForKey(const QString &key) override { windowKeys << "will " + key; }
    void didChangeWindowValueForKey(const QString &key) override { windowKeys << "did " + key; }
    // Answers true and opens nothing, so an action leaves only its name behind.
    bool sendAction(const QString &selector) override
    {
        actions << selector;
        return true;
    }
};

} // namespace

TEST_F(SelectedObjectsTest, DefaultStylesFlipsAndTheWindowsPart)
{
    RecordingHost host;
    // The host is a local object while the document belongs to the fixture, so it must be taken
    // out again at the end of the test or the document would be left with a dangling host.
    CComponentHost::setHostForDocument(&document, &host);
    CFTFilledBasicShape *s = shape(10);
    CComponent *w = wrap(s);

    // The default box never loses both its fill and its stroke.
    CFTDefComponentBox &box = document.ftDocument()->mDefComponentBox;
    // Brings the box to the limiting case, filled but without a stroke. Passing the removed fill
    // on to it would leave it with neither, so the shape loses its fill and the box keeps its own.
    box.SetStroked(false);
    box.SetFilled(true);
    w->setHasFill(false);
    EXPECT_FALSE(s->IsFilled());
    EXPECT_TRUE(box.IsFilled());
    // The whole list is compared: the will notice comes before the did notice, and no other key is
    // announced.
    EXPECT_EQ(host.windowKeys, (QStringList{"will openImageEditorDialog", "did openImageEditorDialog"}));
    EXPECT_GT(host.invalidated, 0);
    EXPECT_GT(host.selectionNotices, 0);

    // A flip toggled twice comes back, in two steps named "Flip".
    endStep();
    const int steps = undo().undoCount();
    const bool flipped = s->IsFlipX();
    // Writing true means toggle, not set. The second identical write therefore turns the flip back
    // and still counts as a step, unlike keys where an equal value registers nothing.
    w->setToggleFlipX(true);
    endStep();
    EXPECT_NE(s->IsFlipX(), flipped);
    w->setToggleFlipX(true);
    endStep();
    EXPECT_EQ(s->IsFlipX(), flipped);
    EXPECT_EQ(undo().undoCount(), steps + 2);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Flip"));

    // Read-only keys refuse writes; unknown keys are not answered.
    EXPECT_FALSE(w->setValue(QStringLiteral("hasImage"), false));
    EXPECT_FALSE(w->respondsToKey(QStringLiteral("noSuchKey")));
    CComponentHost::setHostForDocument(&document, nullptr);
}

TEST_F(SelectedObjectsTest, MergedPictureSourcesAndReplacement)
{
    RecordingHost host;
    CComponentHost::setHostForDocument(&document, &host);
    CFTPicture *p = photo();
    CComponent *w = wrap(p);
    EXPECT_FALSE(w->imageMergedSourceType().isValid()); // merging is off

    // Replacing always adds the step that turns merging off, even when it is off.
    endStep();
    const int steps = undo().undoCount();
    QImage other(20, 20, QImage::Format_RGB32);
    other.fill(Qt::blue);
    w->replaceImage(other, false);
    endStep();
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_EQ(p->GetSizeX(), 100.0); // no ratio kept: the frame stays

    // Merging has to be on first, since the source type has no value while it is off.
    w->setImageMerged(true);
    w->setImageMergedSourceType(4);
    w->setImageMergedSourceType(0);
    // The two source changes together must ask the window for exactly one action.
    EXPECT_EQ(host.actions, QStringList{QStringLiteral("openPhotosImagePathesSelect:")});
    EXPECT_TRUE(host.windowKeys.contains(QStringLiteral("will cropMode")));

    // A list stored while the source is Contacts stays hidden until the source takes lists.
    const QStringList paths{QStringLiteral("/tmp/a.png")};
    w->setImageMergedDataArray(paths);
    // The object holds the list as an optional, so this also tells a stored list from none. Read
    // the object, not the wrapper, to find out whether a list is kept.
    EXPECT_EQ(p->dataArray(), std::optional<QStringList>(paths));
    EXPECT_FALSE(w->imageMergedDataArray().isValid());

    // Own size: nothing to do when the picture already has its image's size.
    CFTPicture *q = photo();
    CComponent *wq = wrap(q);
    const double iw = q->getData()->getImageSizeX();
    const double ih = q->getData()->getImageSizeY();
    // The size is set on the object itself and the count taken afterwards, so only the wrapper's
    // call can add a step.
    q->SetSize(iw, ih);
    endStep();
    const int before = undo().undoCount();
    wq->setImageOriginalSize(1);
    endStep();
    EXPECT_EQ(undo().undoCount(), before);
    // Unregisters the local host before it goes out of scope, as the document lives on until the
    // fixture is torn down.
    CComponentHost::setHostForDocument(&document, nullptr);
}
