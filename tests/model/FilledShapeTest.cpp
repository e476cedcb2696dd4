// The filled basic shape: its picture made through the factory, image settings forwarded only
// while the shape is image-filled, image fills drawn fitted, tiled and mirrored inside the
// figure, gradients in shadow images, unknown fill types, and its record with the nested
// picture, written, read and written again to the same bytes.
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTFilledBasicShape.h"
#include "FTComponentFactory.h"

#include "DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using lw::CDDArchive;
using lw::CDDColor;
using lw::CDDString;
using lw::CFTComponent;
using lw::CFTFilledBasicShape;

namespace {

// Checks how a filled shape keeps a nested picture and passes image settings to it, with a probe
// class that the fixture registers as the factory's picture. A shape asks the factory for its
// picture while it is being constructed, so registration has to come first. Tests then drive the
// shape and read the probe's public fields, sample drawn pixels with a tolerance, or compare XML
// records. This counter is shared by all probes: the constructor adds one, the destructor takes
// one away, and teardown demands zero, so each shape and loose probe must be gone by then.
int g_pictures = 0;

// Stands in for the picture element: keeps the image settings a filled shape forwards and
// writes a few of them into its record.
class PictureProbe : public CFTComponent
{
public:
    PictureProbe() : CFTComponent(0, 0, 0, 0) { ++g_pictures; }
    ~PictureProbe() override { --g_pictures; }

    int getClassID() const override { return lw::kClassIDPicture; }
    QVariant GetObjectData() const override { return image; }
    void SetObjectData(const QVariant &data) override { image = data; }
    void setDataRef(const CDDString &r) override { reference = r; }
    CDDString getDataRef() const override { return reference; }
    float GetTileScale() const override { return tileScale; }
    void SetTileScale(float s) override { tileScale = s; }
    bool isTintedImage() const override { return tinted; }
    void setTintedImage(bool t) override { tinted = t; }
    // Points into the probe, so the result is valid only while this picture lives and follows
    // later changes of the tint.
    const CDDColor *GetTintImageColor() const override { return &tint; }
    // Keeps a copy of the colour, so the caller's object may go away afterwards. Null is accepted
    // and stored as the "none" colour.
    void SetTintImageColor(const CDDColor *c) override { tint = c ? *c : CDDColor::none(); }
    bool IsMasked() const override { return masked; }
    void SetMasked(bool m) override { masked = m; }
    float GetImageOpacity() const override { return opacity; }
    void SetImageOpacity(float o) override { opacity = o; }
    lw::placingMode GetDataPlacing() const override { return placing; }
    void SetDataPlacing(lw::placingMode p) override { placing = p; }
    bool isReplaceable() const override { return replaceable; }
    void setReplaceable(bool r) override { replaceable = r; }
    // Reads the source through the virtual getters of the base class, so it need not be a probe.
    // Null leaves this object unchanged. Tint, mask and replaceable flags are not carried over, so
    // a test on a copied picture can rely only on the image, reference, tile scale, opacity and
    // placing.
    void Copy(const CFTComponent *other) override
    {
        if (!other) {
            return;
        }
        CFTComponent::Copy(other);
        image = other->GetObjectData();
        reference = other->getDataRef();
        tileScale = other->GetTileScale();
        opacity = other->GetImageOpacity();
        placing = other->GetDataPlacing();
    }
    // Both directions must use the same four keys, or a value would be written and not found
    // again. The image, tint, mask and replaceable flag stay out of the record, so they are back
    // at their defaults in a picture that was read.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override
    {
        CFTComponent::Serialize(archive, list);
        if (archive.isStoring()) {
            archive.SetData(lw::key_TileScale, tileScale);
            archive.SetData(lw::key_ImageOpacity, opacity);
            archive.SetData(lw::key_PlaceMode, placing);
            archive.SetData(lw::key_DataRef, reference);
        } else {
            archive.GetData(lw::key_TileScale, &tileScale);
            archive.GetData(lw::key_ImageOpacity, &opacity);
            archive.GetData(lw::key_PlaceMode, &placing);
            archive.GetData(lw::key_DataRef, reference);
        }
        return true;
    }

    QVariant image;
    CDDString reference;
    // The same number a shape answers when it is not image-filled. A test that has to tell the
    // picture's value from the neutral one must therefore set another number first.
    float tileScale = 7621.0f;
    bool tinted = false;
    CDDColor tint = CDDColor::none();
    bool masked = false;
    float opacity = 1.0f;
    lw::placingMode placing = 0;
    bool replaceable = false;
};

PictureProbe *pictureOf(const CFTFilledBasicShape &shape)
{
    // Gives null both when the shape has no picture and when the picture is of another class, so
    // tests assert on it before they rely on the result.
    return dynamic_cast<PictureProbe *>(shape.picture());
}

// A shape whose cached shadow image can be marked valid.
class TestShape : public CFTFilledBasicShape
{
public:
    TestShape(double x = 0, double y = 0, double w = 40, double h = 40,
              CFTComponent *style = nullptr)
        : CFTFilledBasicShape(x, y, w, h, style)
    {
    }
    // Sets only the flag and renders nothing, which is enough to see whether a later setter clears
    // it.
    void markShadowCached() { m_shadow.mIsCacheValid = true; }
};

// An image of two halves: left `left`, right `right`.
QImage halves(int w, int h, const QColor &left, const QColor &right)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(right);
    for (int y = 0; y < h; ++y) {
        // Integer division: with an odd width the middle column keeps the right colour. A width of
        // 20 gives columns 0 to 9 the left colour and 10 to 19 the right one.
        for (int x = 0; x < w / 2; ++x) {
            image.setPixelColor(x, y, left);
        }
    }
    return image;
}

// Makes the shape image-filled with the image.
void fillWithImage(CFTFilledBasicShape &shape, const QImage &image)
{
    // Filling is switched to image here, so tests must call this before they set tile scale,
    // placing, tint, mask or replaceable through the shape; before it, those values do not reach
    // the picture.
    shape.SetFilled(true);
    shape.SetFillingType(lw::fillTypeImage);
    // The reference is kept as plain text by the probe; the pixels come from the image argument,
    // so no such file has to exist.
    shape.SetFillingPicture(image, CDDString(QStringLiteral("PREFIX_FILE/pictures/a.png")));
}

QByteArray recordText(CFTComponent &c)
{
    CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns one. After a failure the text of whatever was written is still
    // returned.
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive.Dettach().toXml();
}

CDDArchive readerOfFilledShape(const QByteArray &xml)
{
    CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    QString error;
    // A parse error is reported with its message, but the archive is returned all the same, so the
    // caller's own checks run on it and may fail too.
    EXPECT_TRUE(reader.fromXml(xml, &error)) << error.toStdString();
    return reader;
}

// Registers the picture stand-in as the factory's picture class while a test runs.
class FilledShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The maker ignores the style argument, so a new probe starts with its defaults and
        // anything else in it was put there by the shape. A failed registration is fatal, which
        // makes the framework skip the test body.
        ASSERT_TRUE(lw::FTComponentFactory::registerClass(
            lw::kClassIDPicture, [](CFTComponent *) { return new PictureProbe; }));
    }
    void TearDown() override
    {
        // Runs after the locals of the test body are destroyed, so a count other than zero means
        // that a shape or a read-back component did not free its picture. The class is
        // unregistered so that the next test can register it anew.
        lw::FTComponentFactory::unregisterClass(lw::kClassIDPicture);
        EXPECT_EQ(g_pictures, 0);
    }
};

} // namespace

TEST_F(FilledShapeTest, ANewShapeHasAnEmptyPictureAndNoImage)
{
    TestShape shape;
    EXPECT_EQ(shape.getClassID(), 19);
    EXPECT_EQ(shape.GetFillingType(), lw::fillTypeColor);
    EXPECT_EQ(shape.GetFillingStyle(), 1);
    ASSERT_TRUE(pictureOf(shape));
    EXPECT_FALSE(pictureOf(shape)->image.isValid());
    EXPECT_FALSE(shape.hasImage());
    EXPECT_TRUE(shape.canSetImage());
    EXPECT_EQ(shape.GetTileScale(), 7621.0f);
    EXPECT_EQ(shape.GetMenuAllowMask(), 64);
    // The picture object exists already, but this getter withholds it until the shape is filled
    // with an image; picture() gives it in both states.
    EXPECT_EQ(shape.GetFTFillingPicture(), nullptr);

    fillWithImage(shape, halves(4, 4, Qt::blue, Qt::blue));
    EXPECT_TRUE(shape.hasImage());
    EXPECT_EQ(shape.GetMenuAllowMask(), 4);
    EXPECT_EQ(shape.GetFTFillingPicture(), shape.picture());
    EXPECT_EQ(shape.GetFillingPicture().size(), QSize(4, 4));
    EXPECT_EQ(pictureOf(shape)->reference.getData(), QStringLiteral("PREFIX_FILE/pictures/a.png"));
}

TEST_F(FilledShapeTest, StyleSourcesGiveFillTypeFillingStyleAndACopyOfTheirPicture)
{
    TestShape style;
    fillWithImage(style, halves(8, 4, Qt::red, Qt::green));
    // Style 2, tile scale 400 and the blue stroke all differ from the defaults (1, 7621 and
    // black), so finding them in another shape proves that they were taken over.
    style.SetFillingStyle(2);
    style.SetTileScale(400);
    const CDDColor blue(0, 0, 1, 1);
    style.SetStrokeColor(&blue);

    // With a frame, the box takes the whole style too.
    TestShape framed(0, 0, 10, 10, &style);
    EXPECT_TRUE(framed.hasImage());
    EXPECT_EQ(framed.GetFillingStyle(), 2);
    EXPECT_EQ(framed.GetTileScale(), 400.0f);
    // The pointers differ while the images are equal: the new shape has a copy of its own, and
    // changing or destroying one shape leaves the other's picture alone.
    EXPECT_NE(framed.picture(), style.picture());
    EXPECT_EQ(framed.GetFillingPicture(), style.GetFillingPicture());
    EXPECT_TRUE(framed.GetStrokeColor()->sameAs(blue));

    // Without one (the reading factory's form), the box keeps its own defaults.
    CFTFilledBasicShape bare(&style);
    EXPECT_EQ(bare.GetFillingType(), lw::fillTypeImage);
    // The fill type comes from the style but the filled flag does not, so the shape knows how it
    // would be filled without being filled yet.
    EXPECT_FALSE(bare.IsFilled());
    EXPECT_EQ(bare.GetFillingStyle(), 2);
    EXPECT_TRUE(bare.GetStrokeColor()->sameAs(CDDColor(0, 0, 0, 1)));
    // Read from the probe itself, so the check does not depend on what the getter of an unfilled
    // shape answers.
    EXPECT_EQ(pictureOf(bare)->tileScale, 400.0f);
}

TEST_F(FilledShapeTest, ImageSettingsReachThePictureOnlyWhileImageFilled)
{
    const CDDColor tint(1, 0, 1, 1);
    struct Case {
        const char *what;
        std::function<void(TestShape &)> set;
        std::function<bool(const PictureProbe &)> reached;
        // Whether the setter must drop the cached shadow. Of these settings only the replaceable
        // flag leaves it valid.
        bool marksStale;
    };
    // Each value differs from the probe's default, so "reached" is false until the shape really
    // passes it on. The tint lambdas hold a reference to the local colour, which must outlive this
    // table.
    const Case cases[] = {
        {"tile scale", [](TestShape &s) { s.SetTileScale(400); },
         [](const PictureProbe &p) { return p.tileScale == 400.0f; }, true},
        {"tint flag", [](TestShape &s) { s.setTintedImage(true); },
         [](const PictureProbe &p) { return p.tinted; }, true},
        {"tint colour", [&](TestShape &s) { s.SetTintImageColor(&tint); },
         [&](const PictureProbe &p) { return p.tint.sameAs(tint); }, true},
        {"mask flag", [](TestShape &s) { s.SetMasked(true); },
         [](const PictureProbe &p) { return p.masked; }, true},
        {"placing", [](TestShape &s) { s.SetDataPlacing(1); },
         [](const PictureProbe &p) { return p.placing == 1; }, true},
        {"replaceable", [](TestShape &s) { s.setReplaceable(true); },
         [](const PictureProbe &p) { return p.replaceable; }, false},
    };
    for (const bool imageFilled : {false, true}) {
        for (const Case &k : cases) {
            TestShape shape;
            if (imageFilled) {
                fillWithImage(shape, halves(2, 2, Qt::red, Qt::red));
            }
            // Marked after the fill, so that only the setter under test can have cleared it.
            shape.markShadowCached();
            k.set(shape);
            EXPECT_EQ(k.reached(*pictureOf(shape)), imageFilled) << k.what;
            // Expected to be the same in both passes: a setter drops the cached shadow even when
            // the shape is not image-filled and the value goes nowhere. The tile scale case, for
            // example, leaves the probe at 7621 in the first pass but still ends with an invalid
            // cache.
            EXPECT_EQ(shape.isShadowCacheValid(), !k.marksStale) << k.what;
        }
    }

    // Read back: the picture's values while image-filled, neutral ones otherwise.
    TestShape shape;
    // Writing to the probe directly goes round the shape's check of its fill type. The reference
    // may be used only until SetFTFillingPicture replaces the object further down.
    PictureProbe &picture = *pictureOf(shape);
    picture.tileScale = 50;
    picture.tinted = true;
    picture.masked = true;
    picture.placing = 1;
    picture.replaceable = true;
    picture.opacity = 0.25f;
    EXPECT_EQ(shape.GetTileScale(), 7621.0f);
    EXPECT_FALSE(shape.isTintedImage() || shape.IsMasked() || shape.isReplaceable());
    EXPECT_EQ(shape.GetTintImageColor(), nullptr);
    EXPECT_EQ(shape.GetDataPlacing(), 0);
    EXPECT_EQ(shape.GetImageOpacity(), 0.25f) << "the opacity answers whenever there is a picture";
    // Unlike the other image settings, the opacity is also passed on while the shape is not
    // image-filled.
    shape.SetImageOpacity(0.5f);
    EXPECT_EQ(picture.opacity, 0.5f);
    // Filling with an image keeps the existing picture object, so the values written above now
    // show through: the tile scale goes from the neutral 7621 to 50.
    fillWithImage(shape, halves(2, 2, Qt::red, Qt::red));
    EXPECT_EQ(shape.GetTileScale(), 50.0f);
    EXPECT_TRUE(shape.isTintedImage() && shape.IsMasked() && shape.isReplaceable());
    EXPECT_EQ(shape.GetDataPlacing(), 1);

    // Replacing the picture copies the given one into a new object.
    PictureProbe other;
    other.image = QVariant::fromValue(halves(6, 6, Qt::green, Qt::green));
    other.tileScale = 9;
    shape.markShadowCached();
    const CFTComponent *before = shape.picture();
    shape.SetFTFillingPicture(&other);
    EXPECT_NE(shape.picture(), before);
    EXPECT_NE(shape.picture(), &other);
    EXPECT_EQ(shape.GetFillingPicture().size(), QSize(6, 6));
    EXPECT_EQ(shape.GetTileScale(), 9.0f);
    EXPECT_FALSE(shape.isShadowCacheValid());

    // Styles mark the cache too.
    shape.markShadowCached();
    shape.SetFillingStyle(0);
    EXPECT_FALSE(shape.isShadowCacheValid());
}

TEST_F(FilledShapeTest, ImageFillsAreFittedTiledAndMirroredInsideTheFigure)
{
    const QColor blue(Qt::blue);
    const QColor yellow(Qt::yellow);
    const QColor white(Qt::white);
    struct Probe {
        double x;
        double y;
        QColor colour;
    };
    struct Case {
        const char *what;
        int type;
        QImage image;
        int fillingStyle;
        int placing;
        float tileScale;
        bool flipX;
        std::vector<Probe> probes;
    };
    // Frame (10, 10, 40, 40), outlined red 1 point wide.
    const QImage wideBlue = halves(20, 10, blue, blue);
    // The two halves show direction and repetition. Mirrored, the blue half moves to the right of
    // the frame. Tiled with scale 100, a tile covers 100 square points, so 10 by 10: from x = 10
    // it is blue to 15 and yellow to 20, the next one blue to 25 and yellow to 30, which gives the
    // four probes.
    const QImage twoColours = halves(20, 20, blue, yellow);
    // Fitted inside, the 20 by 10 image is scaled by 2 to 40 by 20 and centred, covering y from 20
    // to 40, so (30, 14) stays white. Covering scales it by 4 to 80 by 40 and leaves no gap. For
    // the ellipse with radius 20 about (30, 30), the point (13, 13) is 17 away on both axes; 289 +
    // 289 is more than 400, so it lies outside.
    const Case cases[] = {
        {"stretched", 1, wideBlue, 0, 0, 1, false, {{30, 14, blue}, {30, 30, blue}}},
        {"fitted inside", 1, wideBlue, 2, 0, 1, false, {{30, 14, white}, {30, 30, blue}}},
        {"covering", 1, wideBlue, 1, 0, 1, false, {{30, 14, blue}, {12, 30, blue}}},
        {"clipped to an ellipse", 17, wideBlue, 0, 0, 1, false, {{30, 30, blue}, {13, 13, white}}},
        {"mirrored", 1, twoColours, 0, 0, 1, true, {{20, 30, yellow}, {40, 30, blue}}},
        {"tiled",
         1,
         twoColours,
         0,
         1,
         100,
         false,
         {{12.5, 15, blue}, {17.5, 15, yellow}, {22.5, 15, blue}, {27.5, 25, yellow}}},
        {"a line has no image", 36, wideBlue, 0, 0, 1, false, {{30, 14, white}, {30, 30, Qt::red}}},
    };
    for (const Case &k : cases) {
        lwtest::Page page(60, 60, 2);
        TestShape shape(10, 10, 40, 40);
        shape.setType(k.type);
        fillWithImage(shape, k.image);
        const CDDColor green(0, 1, 0, 1);
        shape.SetFillColor(&green); // never drawn under an image
        const CDDColor red(1, 0, 0, 1);
        shape.SetStrokeColor(&red);
        shape.SetFillingStyle(k.fillingStyle);
        // Placing and tile scale must follow fillWithImage, since a shape that is not image-filled
        // would not hand them to its picture.
        shape.SetDataPlacing(k.placing);
        shape.SetTileScale(k.tileScale);
        shape.setFlipX(k.flipX);
        shape.Draw(&page.drawer(), false, false, true);
        for (const Probe &p : k.probes) {
            const QColor actual = page.pixelAt(p.x, p.y);
            EXPECT_TRUE(lwtest::nearColor(actual, p.colour, 40))
                << k.what << " at " << p.x << "," << p.y << ": " << actual.name().toStdString();
        }
        // Type 36 draws no image, so nothing is claimed about its picture. For the others the
        // probe was made with an empty frame, so the frame and mirroring found here were set by
        // the shape.
        if (k.type != 36) {
            EXPECT_EQ(shape.picture()->GetNSBoundRect(), QRectF(10, 10, 40, 40)) << k.what;
            EXPECT_EQ(shape.picture()->IsFlipX(), k.flipX) << k.what;
        }
    }
}

TEST_F(FilledShapeTest, GradientsCastShadowsInTheirFirstColourAndUnknownFillsDrawNothing)
{
    const CDDColor green(0, 1, 0, 1);
    const CDDColor red(1, 0, 0, 1);
    for (const int fill : {lw::fillTypeLinearGradient, lw::fillTypeRadialGradient}) {
        lwtest::Page page(60, 60, 1);
        TestShape shape(10, 10, 40, 40);
        shape.SetFilled(true);
        shape.SetFillingType(fill);
        shape.SetFirstGradientFillColor(&green);
        shape.SetSecondGradientFillColor(&red);
        // Must be set before drawing: it makes the gradient come out as one solid colour.
        page.drawer().mbShadowImage = true;
        shape.Draw(&page.drawer(), false, false, false);
        // Three points along the diagonal of the frame: a gradient in any direction would give at
        // least one of them a colour other than plain green.
        for (const QPointF p : {QPointF(15, 15), QPointF(30, 30), QPointF(45, 45)}) {
            EXPECT_TRUE(lwtest::nearColor(page.pixelAt(p.x(), p.y()), Qt::green, 4)) << fill;
        }
    }

    // Out of a shadow image the gradient runs from one colour to the other.
    lwtest::Page page(60, 60, 1);
    TestShape shape(10, 10, 40, 40);
    shape.SetFilled(true);
    shape.SetFillingType(lw::fillTypeLinearGradient);
    shape.SetFirstGradientFillColor(&green);
    shape.SetSecondGradientFillColor(&red);
    shape.Draw(&page.drawer(), false, false, true);
    // The points lie just inside the top and bottom of the frame, clear of the outline. They
    // differ only if the gradient has a vertical part, which the default angle gives it.
    EXPECT_NE(page.pixelAt(30, 12), page.pixelAt(30, 48));

    lwtest::Page unknown(60, 60, 1);
    TestShape odd(10, 10, 40, 40);
    odd.SetFilled(true);
    // No known fill type. The shape is filled and has a green colour, so falling back to a plain
    // colour fill would show on the page.
    odd.SetFillingType(7);
    odd.SetFillColor(&green);
    odd.Draw(&unknown.drawer(), false, false, true);
    // Takes size and format from the page, so that the comparison of the two images rests on the
    // pixels alone.
    QImage white(unknown.image().size(), unknown.image().format());
    white.fill(Qt::white);
    EXPECT_EQ(unknown.image(), white) << "no figure, no outline";
}

TEST_F(FilledShapeTest, AnImageFilledShapeCastsItsShadowAtTheImageOpacity)
{
    TestShape shape;
    // Stored in the picture at once, but the shadow stays at 1 until the shape is image-filled.
    // Filling it afterwards does not reset the value, so 0.3 then takes effect.
    shape.SetImageOpacity(0.3f);
    EXPECT_EQ(shape.shadowGeometry().opacity, 1.0f);
    fillWithImage(shape, halves(2, 2, Qt::red, Qt::red));
    EXPECT_EQ(shape.shadowGeometry().opacity, 0.3f);
}

TEST_F(FilledShapeTest, RecordsRoundTripWithTheirPicture)
{
    TestShape shape(5, 6, 70, 30);
    shape.setType(22);
    shape.SetFilled(true);
    shape.SetFillingType(lw::fillTypeRadialGradient);
    const CDDColor first(0.2f, 0.4f, 0.6f, 1);
    const CDDColor second(1, 1, 0, 0.5f);
    shape.SetFirstGradientFillColor(&first);
    shape.SetSecondGradientFillColor(&second);
    shape.SetGradientRadialAngle(0.25);
    shape.SetGradientRadius(0.4);
    shape.SetFillingStyle(0);
    // Set on the probe itself: this shape has a gradient fill, so SetTileScale on the shape would
    // not reach the picture.
    pictureOf(shape)->tileScale = 400;
    pictureOf(shape)->reference = CDDString(QStringLiteral("image1.tiff"));

    const QByteArray written = recordText(shape);
    std::vector<CFTComponent *> list;
    // The smart pointer owns the component that was read; the list only holds a plain pointer to
    // it and must not be used to delete it.
    std::unique_ptr<CFTComponent> read(
        CFTComponent::SerializeFromArchive(readerOfFilledShape(written), &list, nullptr));
    ASSERT_TRUE(read);
    auto *copy = dynamic_cast<CFTFilledBasicShape *>(read.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(list, std::vector<CFTComponent *>{copy}) << "the picture stays out of the list";
    // Writing the copy again covers fields not checked one by one: a value that is lost or changed
    // on reading gives different bytes.
    EXPECT_EQ(recordText(*copy), written);
    EXPECT_EQ(copy->GetFillingStyle(), 0) << "stored and read as it is";
    EXPECT_EQ(copy->getType(), 22);
    ASSERT_TRUE(pictureOf(*copy));
    EXPECT_EQ(pictureOf(*copy)->tileScale, 400.0f);
    // One picture for the original and one for the copy, so any picture replaced during reading
    // has already been freed.
    EXPECT_EQ(g_pictures, 2);

    // A nested record that is no picture leaves the shape's own picture; an array of records
    // gives its first picture.
    struct Case {
        const char *what;
        std::function<void(const CDDArchive &)> nest;
        float expectedTileScale;
    };
    // The component is destroyed on return, so the child archive must hold the finished record by
    // then and not refer back to it.
    const auto box = [](const CDDArchive &parent) {
        CFTFilledBasicShape other(0, 0, 1, 1, nullptr);
        return CDDArchive(&parent, &other);
    };
    const auto picture = [](const CDDArchive &parent, float tile) {
        PictureProbe p;
        p.tileScale = tile;
        return CDDArchive(&parent, &p);
    };
    const Case cases[] = {
        {"not a picture", [&](const CDDArchive &a) { a.SetData(lw::key_FTPicture, box(a)); },
         7621.0f},
        {"an array",
         [&](const CDDArchive &a) {
             // The two records between begin and end become elements of one array, which is stored
             // under the key given at the end. The first has tile scale 12 and the second 13, so
             // the expected 12 shows that the first is used.
             a.BeginArrayData();
             a.SetData(lw::key_FTPicture, picture(a, 12));
             a.SetData(lw::key_FTPicture, picture(a, 13));
             a.EndArrayData(lw::key_FTPicture);
         },
         12.0f},
    };
    for (const Case &k : cases) {
        CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
        TestShape plain;
        // The call names the base class, so the filled shape's own keys are not written and the
        // record holds no picture except the one that nest adds.
        plain.CFTBoxField::Serialize(archive, nullptr);
        k.nest(archive);
        TestShape target;
        ASSERT_TRUE(target.Serialize(readerOfFilledShape(archive.Dettach().toXml()), nullptr)) << k.what;
        ASSERT_TRUE(pictureOf(target)) << k.what;
        EXPECT_EQ(pictureOf(target)->tileScale, k.expectedTileScale) << k.what;
    }
}

TEST_F(FilledShapeTest, FillingModeKeepsItsValueOverSavesAndOpens)
{
    // Exchanging 0 and 1 on reading only would turn each style into the other at every save
    // and open; the value is read as it was written.
    for (const int style : {0, 1, 2, 3}) {
        TestShape shape;
        shape.SetFillingStyle(style);
        QByteArray written = recordText(shape);
        EXPECT_TRUE(written.contains(
            QStringLiteral("<key>Filling Mode</key>").toUtf8()));
        // Checked after each cycle, since an exchange of 0 and 1 would cancel itself out after an
        // even number of them: 0, 1, 0.
        for (int cycle = 1; cycle <= 3; ++cycle) {
            TestShape read;
            ASSERT_TRUE(read.Serialize(readerOfFilledShape(written), nullptr));
            EXPECT_EQ(read.GetFillingStyle(), style) << "save and open " << cycle;
            written = recordText(read);
        }
    }
    // A record as it is stored: the number under the key is the style.
    for (const int stored : {0, 1}) {
        CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
        TestShape plain;
        plain.CFTBoxField::Serialize(archive, nullptr);
        // The number is put under the key by hand, so the reader is tested alone; a writer and
        // reader that made opposite changes would pass the loop above.
        archive.SetData(lw::key_FillingMode, stored);
        TestShape target;
        ASSERT_TRUE(target.Serialize(readerOfFilledShape(archive.Dettach().toXml()), nullptr));
        EXPECT_EQ(target.GetFillingStyle(), stored);
    }
}

TEST_F(FilledShapeTest, WithoutAPictureTheShapeStillWorks)
{
    // A maker that fails stands for a picture that could not be made.
    lw::FTComponentFactory::registerClass(lw::kClassIDPicture,
                                          [](CFTComponent *) -> CFTComponent * { return nullptr; });
    // Constructed after the maker was replaced, because the shape asks for its picture only then.
    // The setters below must cope with a null picture, and their values are dropped: the getters
    // go on answering 7621 and 1.
    TestShape shape;
    EXPECT_EQ(shape.picture(), nullptr);
    shape.SetFilled(true);
    shape.SetFillingType(lw::fillTypeImage);
    shape.SetFillingPicture(halves(2, 2, Qt::red, Qt::red), CDDString());
    shape.SetTileScale(3);
    shape.SetImageOpacity(0.5f);
    // True although there is no picture object, so hasImage is no promise that picture() can be
    // dereferenced.
    EXPECT_TRUE(shape.hasImage());
    EXPECT_EQ(shape.GetTileScale(), 7621.0f);
    EXPECT_EQ(shape.GetImageOpacity(), 1.0f);
    EXPECT_TRUE(shape.GetFillingPicture().isNull());
    lwtest::Page page(60, 60, 1);
    shape.Draw(&page.drawer(), false, false, true);
    // The point lies well inside the default 40 by 40 frame. The shape does not fall back to its
    // fill colour when the image is missing.
    EXPECT_TRUE(lwtest::nearColor(page.pixelAt(20, 20), Qt::white, 4)) << "no image, no colour";
    TestShape copy;
    EXPECT_EQ(recordText(copy).contains("FT Picture"), false);
}
