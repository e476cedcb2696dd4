// The design-object base: neutral answers, geometry setters with their notices and cache
// marks, the queued text-wrapping notice, fill/gradient colours in step, the base record, and
// the geometry the list helpers of the drawing library read through it.
#include "CDDArchive.h"
#include "CFTComponent.h"
#include "FTComponentsGeometry.h"
#include "FTHelpers.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "UserDefaults.h"

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using lw::CDDArchive;
using lw::CDDColor;
using lw::CFTComponent;
using lw::kFTPi;
using lwtest::RecordingWrapper;
using lwtest::ScopedWrapper;

namespace {

// A base object whose cached shadow image can be marked valid.
class Probe : public CFTComponent
{
public:
    Probe(double x = 10, double y = 20, double w = 100, double h = 50) : CFTComponent(x, y, w, h) {}
    void markShadowCached() { m_shadow.mIsCacheValid = true; }
    void markPathValid() { m_lastPathValid = true; }
};

bool sameColorComponent(const CDDColor *a, const CDDColor &b)
{
    return a && a->sameAs(b);
}

// Notices of one name, counted as the queue delivers them.
class NoticeCounter
{
public:
    explicit NoticeCounter(const QString &name)
    {
        lw::NotificationQueue::shared().flush(); // whatever earlier objects queued
        m_token = lw::NotificationCenter::shared().addObserver(
            name, nullptr, [this](const lw::Notification &n) { senders.push_back(n.sender); });
    }
    ~NoticeCounter() { lw::NotificationCenter::shared().removeObserver(m_token); }
    NoticeCounter(const NoticeCounter &) = delete;
    NoticeCounter &operator=(const NoticeCounter &) = delete;

    std::vector<const void *> deliver()
    {
        lw::NotificationQueue::shared().flush();
        return senders;
    }

    std::vector<const void *> senders;

private:
    lw::NotificationCenter::Token m_token = 0;
};

CDDArchive writeRecord(CFTComponent &c)
{
    CDDArchive archive(true, lw::kPackageTypeInline, lw::CDDString());
    EXPECT_TRUE(c.Serialize(archive, nullptr));
    return archive;
}

// The record through its "doc.thread" text and back into a reading archive.
CDDArchive readerOfComponent(const CDDArchive &written)
{
    CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    QString error;
    EXPECT_TRUE(reader.fromXml(written.Dettach().toXml(), &error)) << error.toStdString();
    return reader;
}

CDDArchive readerOfComponent(const lw::PropertyList &record)
{
    CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
    reader.Attach(record);
    return reader;
}

} // namespace

TEST(ComponentTest, BaseAnswersNeutralValuesToEveryQuestion)
{
    Probe c;
    bool mixed = true;
    struct Case {
        const char *what;
        bool actual;
    };
    const Case cases[] = {
        {"canFill", !c.canFill()},
        {"canStrok", !c.canStrok()},
        {"CanHaveShadow", !c.CanHaveShadow()},
        {"canRotate", !c.canRotate()},
        {"canFlipX", !c.canFlipX()},
        {"canFlipY", !c.canFlipY()},
        {"canSetText", !c.canSetText()},
        {"canChangeTextStyle", !c.canChangeTextStyle()},
        {"canAlignVertically", !c.canAlignVertically()},
        {"canSetListType", !c.canSetListType()},
        {"canSetInsetOffset", !c.canSetInsetOffset()},
        {"canSetTextCapitalization", !c.canSetTextCapitalization()},
        {"canSetImage", !c.canSetImage()},
        {"hasImage", !c.hasImage()},
        {"hasImageOriginalSize", !c.hasImageOriginalSize()},
        {"canSetShape", !c.canSetShape()},
        {"canCurved", !c.canCurved()},
        {"canChangeSideCount", !c.canChangeSideCount()},
        {"canPickSubComponents", !c.canPickSubComponents()},
        {"canHighlighted", !c.canHighlighted()},
        {"sizeDependsOnContents", !c.sizeDependsOnContents()},
        {"haveIterator", !c.haveIterator()},
        {"containDataFields", !c.containDataFields()},
        {"isFieldEditor", !c.isFieldEditor()},
        {"canHaveSize", c.canHaveSize(-5, 1e9)},
        {"IsConvex", c.IsConvex()},
        {"IsPreferredAddress", c.IsPreferredAddress()},
        {"GetToFrom (recipient)", c.GetToFrom()},
        {"getClassID 0", c.getClassID() == 0},
        {"GetTextCategory -1", c.GetTextCategory() == -1},
        {"GetAddressType -1", c.GetAddressType() == -1},
        {"GetLocation -1", c.GetLocation() == -1},
        {"GetDataPlacing 3", c.GetDataPlacing() == 3},
        {"GetFillingStyle 1", c.GetFillingStyle() == 1},
        {"GetTileScale 1", c.GetTileScale() == 1.0f},
        {"GetImageOpacity 1", c.GetImageOpacity() == 1.0f},
        {"GetMenuAllowMask 0", c.GetMenuAllowMask() == 0},
        {"getType 0", c.getType() == 0},
        {"GetAlignment 0", c.GetAlignment() == 0},
        {"GetListType 0", c.GetListType() == 0},
        {"GetMinSizeX 0", c.GetMinSizeX() == 0.0},
        {"GetMaxSizeY infinite", std::isinf(c.GetMaxSizeY())},
        {"no font", !c.GetFont(&mixed).has_value() && !mixed},
        {"no attributed string", !c.GetAttributedString().has_value()},
        {"no text", c.GetText() == nullptr && c.getLabel() == nullptr},
        {"empty data format", c.GetDataFormat().isEmpty() && c.getDataRef().isEmpty()},
        {"no format", c.getFormat() == nullptr && !c.setFormat(nullptr, 0)},
        {"no object data", !c.GetObjectData().isValid()},
        {"no URLs", c.getURL().isEmpty() && c.getWebSiteURL().isEmpty()},
        {"no sub-objects", c.getSubComponents().empty() && c.getSelectedItems().empty()},
        {"responders: itself", c.GetRespondingComponents(1) == CFTComponent::ComponentList{&c}},
        {"endEditText answers itself", c.endEditText() == &c},
        {"text colour is the fill colour", c.GetTextColor() == c.GetFillColor()},
        {"no wrap path yet", c.GetPathForTextWrap().empty()},
    };
    for (const Case &k : cases) {
        EXPECT_TRUE(k.actual) << k.what;
    }
}

TEST(ComponentTest, ConstructionDefaultsAndNegativeExtents)
{
    Probe c(100, 100, -10, -20);
    EXPECT_DOUBLE_EQ(c.GetOriginX(), 90);
    EXPECT_DOUBLE_EQ(c.GetOriginY(), 80);
    EXPECT_DOUBLE_EQ(c.GetSizeX(), 10);
    EXPECT_DOUBLE_EQ(c.GetSizeY(), 20);
    EXPECT_TRUE(c.IsFlipX());
    EXPECT_TRUE(c.IsFlipY());

    Probe d;
    EXPECT_EQ(d.GetAngle(), 0.0);
    EXPECT_FALSE(d.IsFilled());
    EXPECT_EQ(d.GetFillingType(), 0);
    EXPECT_TRUE(d.GetFillColor()->isEmpty());
    EXPECT_TRUE(d.GetFirstGradientFillColor()->isEmpty());
    EXPECT_TRUE(sameColorComponent(d.GetStrokeColor(), CDDColor(0, 0, 0, 1)));
    EXPECT_FALSE(d.IsStroked());
    EXPECT_EQ(d.GetStrokeWidth(), 1.0f);
    EXPECT_DOUBLE_EQ(d.GetGradientRadius(), 0.5);
    EXPECT_EQ(d.GetWrapType(), lw::wrapTextNone);
    EXPECT_EQ(d.GetInset(), 0.0);
    EXPECT_FALSE(d.isEditing());
    EXPECT_FALSE(d.HasShadow());
}

TEST(ComponentTest, SizeAngleAndFlipsKeepTheirInvariants)
{
    Probe c(100, 100, 30, 30);
    c.SetSize(-10, 20);
    EXPECT_DOUBLE_EQ(c.GetOriginX(), 90);
    EXPECT_DOUBLE_EQ(c.GetOriginY(), 100);
    EXPECT_DOUBLE_EQ(c.GetSizeX(), 10);
    EXPECT_DOUBLE_EQ(c.GetSizeY(), 20);
    EXPECT_TRUE(c.IsFlipX());
    EXPECT_FALSE(c.IsFlipY());

    struct Case {
        double in;
        double expected;
    };
    const Case angles[] = {
        {3 * kFTPi, kFTPi},
        {-3 * kFTPi, -kFTPi},
        {1.5 * kFTPi, -0.5 * kFTPi},
        {kFTPi, kFTPi},
        {-kFTPi, -kFTPi},
        {0.25, 0.25},
        {-2.5 * kFTPi, -0.5 * kFTPi},
        {4 * kFTPi + 0.1, 0.1},
    };
    for (const Case &k : angles) {
        c.SetAngle(k.in);
        EXPECT_NEAR(c.GetAngle(), k.expected, 1e-12) << k.in;
        EXPECT_GE(c.GetAngle(), -kFTPi);
        EXPECT_LE(c.GetAngle(), kFTPi);
    }
}

TEST(ComponentTest, ChangesAreAnnouncedToTheWrapperAroundTheStore)
{
    RecordingWrapper wrapper;
    ScopedWrapper installed(wrapper);
    Probe c;

    wrapper.log.clear();
    c.SetOrigin(1, 2);
    EXPECT_EQ(wrapper.log,
              QStringList({QStringLiteral("will originX"), QStringLiteral("will originY"),
                           QStringLiteral("did originX"), QStringLiteral("did originY")}));
    wrapper.log.clear();
    c.SetOrigin(1, 2); // every call notifies
    EXPECT_EQ(wrapper.log.size(), 4);

    wrapper.log.clear();
    c.SetSize(5, 6);
    EXPECT_EQ(wrapper.log, QStringList({QStringLiteral("will sizeX"), QStringLiteral("will sizeY"),
                                        QStringLiteral("did sizeX"), QStringLiteral("did sizeY")}));
    wrapper.log.clear();
    c.SetSize(5, 6); // unchanged: silent
    EXPECT_TRUE(wrapper.log.isEmpty());

    c.SetAngle(0.5);
    wrapper.log.clear();
    c.SetAngle(0.5);
    EXPECT_TRUE(wrapper.log.isEmpty());
    c.SetAngle(0.75);
    EXPECT_EQ(wrapper.log,
              QStringList({QStringLiteral("will rotateAngle"), QStringLiteral("did rotateAngle")}));

    wrapper.log.clear();
    c.setEditing(true);
    c.setEditing(true);
    c.setEditing(false);
    EXPECT_EQ(wrapper.log,
              QStringList({QStringLiteral("will editing"), QStringLiteral("did editing"),
                           QStringLiteral("will editing"), QStringLiteral("did editing")}));
}

TEST(ComponentTest, LookChangesClearTheShadowCacheMark)
{
    using Setter = std::function<void(Probe &)>;
    struct Case {
        const char *what;
        Setter set;
        bool clears;
    };
    const CDDColor red(1, 0, 0, 1);
    const Case cases[] = {
        {"SetSize", [](Probe &c) { c.SetSize(7, 8); }, true},
        {"SetAngle", [](Probe &c) { c.SetAngle(1); }, true},
        {"setFlipX", [](Probe &c) { c.setFlipX(true); }, true},
        {"setFlipY", [](Probe &c) { c.setFlipY(true); }, true},
        {"SetFilled", [](Probe &c) { c.SetFilled(true); }, true},
        {"SetFillingType", [](Probe &c) { c.SetFillingType(2); }, true},
        {"SetOpacity", [](Probe &c) { c.SetOpacity(0.3f); }, true},
        {"SetStroked", [](Probe &c) { c.SetStroked(true); }, true},
        {"SetLineStyle", [](Probe &c) { c.SetLineStyle(3); }, true},
        {"SetHasShadow", [](Probe &c) { c.SetHasShadow(true); }, true},
        {"SetShadowBlurRadius", [](Probe &c) { c.SetShadowBlurRadius(4); }, true},
        {"SetShadowColor", [&red](Probe &c) { c.SetShadowColor(&red); }, true},
        {"SetOrigin", [](Probe &c) { c.SetOrigin(3, 4); }, false},
        {"same SetSize", [](Probe &c) { c.SetSize(100, 50); }, false},
        {"SetGradientAngle", [](Probe &c) { c.SetGradientAngle(1); }, false},
        {"SetGradientRadius", [](Probe &c) { c.SetGradientRadius(0.2); }, false},
        {"SetShadowOffsetDistance", [](Probe &c) { c.SetShadowOffsetDistance(5); }, false},
    };
    for (const Case &k : cases) {
        Probe c;
        c.markShadowCached();
        k.set(c);
        EXPECT_EQ(c.isShadowCacheValid(), !k.clears) << k.what;
    }
}

TEST(ComponentTest, GeometryChangesQueueOneTextWrappingNoticeForTheWindow)
{
    RecordingWrapper wrapper;
    int window = 0;
    wrapper.windowController = &window;
    ScopedWrapper installed(wrapper);
    Probe c;
    NoticeCounter counter(lw::kFTMaybeChangeTextWrapping);

    c.markPathValid();
    c.SetOrigin(5, 5);
    c.SetSize(1, 2);
    c.SetAngle(0.3);
    c.setFlipX(true);
    c.SetWrapType(lw::wrapTextLeft);
    c.SetInset(4);
    EXPECT_FALSE(c.isLastPathValid());
    EXPECT_TRUE(counter.senders.empty()) << "queued, not posted at once";
    EXPECT_EQ(counter.deliver(), std::vector<const void *>{&window});

    // Changes that do not move the outline queue nothing.
    counter.senders.clear();
    c.SetFilled(true);
    c.SetGradientAngle(2);
    c.SetLineWidth(3);
    EXPECT_TRUE(counter.deliver().empty());
}

TEST(ComponentTest, WithoutWrapperTheNoticeHasNoWindow)
{
    Probe c;
    NoticeCounter counter(lw::kFTMaybeChangeTextWrapping);
    c.Move(1, 1, nullptr);
    c.Move(1, 1, nullptr);
    EXPECT_EQ(counter.deliver(), std::vector<const void *>{nullptr});
    EXPECT_DOUBLE_EQ(c.GetOriginX(), 12);
}

TEST(ComponentTest, FillAndFirstGradientColourFollowEachOtherKeepingOpacity)
{
    Probe c;
    const CDDColor blueThird(0, 0, 1, 0.3f);
    c.SetFirstGradientFillColor(&blueThird);
    const CDDColor redMost(1, 0, 0, 0.8f);
    c.SetFillColor(&redMost);
    EXPECT_TRUE(sameColorComponent(c.GetFillColor(), redMost));
    EXPECT_TRUE(sameColorComponent(c.GetFirstGradientFillColor(), CDDColor(1, 0, 0, 0.3f)));

    const CDDColor green(0, 1, 0, 1);
    c.SetFirstGradientFillColor(&green);
    EXPECT_TRUE(sameColorComponent(c.GetFirstGradientFillColor(), green));
    EXPECT_TRUE(sameColorComponent(c.GetFillColor(), CDDColor(0, 1, 0, 0.8f)));

    // Empty colours equal nothing, yet the pair settles.
    const CDDColor none = CDDColor::none();
    c.SetFillColor(&none);
    EXPECT_TRUE(c.GetFillColor()->isEmpty());
    EXPECT_TRUE(c.GetFirstGradientFillColor()->isEmpty());
    c.SetFillColor(nullptr);
    EXPECT_TRUE(c.GetFillColor()->isEmpty());
}

TEST(ComponentTest, StrokeSettersTurnTheStrokeOn)
{
    using Setter = std::function<void(Probe &)>;
    const CDDColor red(1, 0, 0, 1);
    const std::pair<const char *, Setter> cases[] = {
        {"SetStrokeColor", [&red](Probe &c) { c.SetStrokeColor(&red); }},
        {"SetLineWidth", [](Probe &c) { c.SetLineWidth(2.5); }},
        {"SetLineStyle", [](Probe &c) { c.SetLineStyle(4); }},
    };
    for (const auto &[what, set] : cases) {
        Probe c;
        set(c);
        EXPECT_TRUE(c.IsStroked()) << what;
    }
}

TEST(ComponentTest, CopyTakesStyleAndGeometryButNotFlipsOrWrap)
{
    Probe source(1.25, 2.5, 30, 40);
    source.SetAngle(0.5);
    source.setFlipX(true);
    source.SetWrapType(lw::wrapTextRight);
    source.SetHasShadow(true);
    source.SetShadowBlurRadius(6);
    const CDDColor red(1, 0, 0, 1);
    source.SetStrokeColor(&red);
    source.SetLineWidth(3);
    source.SetFilled(true);
    source.SetFillingType(3);
    source.SetGradientRadius(0.7);
    const CDDColor second(0, 0, 1, 1);
    source.SetSecondGradientFillColor(&second);

    Probe copy(0, 0, 1, 1);
    copy.Copy(&source);
    EXPECT_EQ(copy.GetNSBoundRect(), source.GetNSBoundRect());
    EXPECT_DOUBLE_EQ(copy.GetAngle(), 0.5);
    EXPECT_FALSE(copy.IsFlipX());
    EXPECT_EQ(copy.GetWrapType(), lw::wrapTextNone);
    EXPECT_TRUE(copy.HasShadow());
    EXPECT_DOUBLE_EQ(copy.GetShadowBlurRadius(), 6);
    EXPECT_TRUE(copy.IsStroked());
    EXPECT_TRUE(sameColorComponent(copy.GetStrokeColor(), red));
    EXPECT_EQ(copy.GetStrokeWidth(), 3.0f);
    EXPECT_TRUE(copy.IsFilled());
    EXPECT_EQ(copy.GetFillingType(), 3);
    EXPECT_DOUBLE_EQ(copy.GetGradientRadius(), 0.7);
    EXPECT_TRUE(sameColorComponent(copy.GetSecondGradientFillColor(), second));
}

TEST(ComponentTest, BaseRecordRoundTripsThroughTheDocumentText)
{
    Probe c(12.5, 7.25, 100, 40.5);
    c.SetAngle(0.5);
    c.setFlipY(true);
    c.SetHasShadow(true);
    c.SetShadowOffsetDistance(3);
    c.SetShadowBlurRadius(2);
    const CDDColor shadowColor(0.2f, 0.4f, 0.6f, 1);
    c.SetShadowColor(&shadowColor);
    const CDDColor outline(1, 0, 0, 1);
    c.SetStrokeColor(&outline);
    c.SetLineWidth(0.75);
    c.SetLineStyle(3);
    c.SetFilled(true);
    c.SetFillingType(2);
    const CDDColor first(0, 1, 0, 1);
    const CDDColor second(0, 0, 1, 1);
    c.SetFirstGradientFillColor(&first);
    c.SetSecondGradientFillColor(&second);
    c.SetGradientAngle(0.25);
    c.SetGradientOffset(0.125);
    c.SetGradientRadialAngle(1.5);
    c.SetGradientRadialOffset(2);
    c.SetGradientRadius(0.3);
    c.SetGradientWidth(12);
    c.SetWrapType(lw::wrapTextAboveBelow);
    c.SetInset(4.5);

    const CDDArchive written = writeRecord(c);
    EXPECT_EQ(written.value(lw::key_ClassID).toString(), QStringLiteral("Abstract Component"));
    EXPECT_EQ(written.value(lw::key_Angle).toString(), QStringLiteral("0.500"));
    EXPECT_EQ(written.value(lw::key_PenWidth).toString(), QStringLiteral("0.75,3"));
    EXPECT_EQ(written.value(lw::key_GradientRadius).toString(), QStringLiteral("30.000"));
    EXPECT_FALSE(written.contains(lw::key_Color)) << "gradient fill writes no plain colour";

    Probe read(0, 0, 1, 1);
    const CDDArchive reader = readerOfComponent(written);
    EXPECT_TRUE(read.Serialize(reader, nullptr));
    EXPECT_EQ(read.GetNSBoundRect(), c.GetNSBoundRect());
    EXPECT_DOUBLE_EQ(read.GetAngle(), 0.5);
    EXPECT_FALSE(read.IsFlipX());
    EXPECT_TRUE(read.IsFlipY());
    EXPECT_TRUE(read.HasShadow());
    EXPECT_NEAR(read.GetShadowOffsetDistance(), 3, 1e-3);
    EXPECT_NEAR(read.GetShadowOffsetAngle(), c.GetShadowOffsetAngle(), 1e-3);
    EXPECT_DOUBLE_EQ(read.GetShadowBlurRadius(), 2);
    EXPECT_TRUE(read.IsStroked());
    EXPECT_EQ(read.GetStrokeWidth(), 0.75f);
    EXPECT_EQ(read.GetLineStyle(), 3);
    EXPECT_TRUE(read.IsFilled());
    EXPECT_EQ(read.GetFillingType(), 2);
    EXPECT_DOUBLE_EQ(read.GetGradientAngle(), 0.25);
    EXPECT_DOUBLE_EQ(read.GetGradientOffset(), 0.125);
    EXPECT_DOUBLE_EQ(read.GetGradientRadialAngle(), 1.5);
    EXPECT_DOUBLE_EQ(read.GetGradientRadialOffset(), 2);
    EXPECT_DOUBLE_EQ(read.GetGradientRadius(), 0.3);
    EXPECT_DOUBLE_EQ(read.GetGradientWidth(), 12);
    EXPECT_EQ(read.GetWrapType(), lw::wrapTextAboveBelow);
    EXPECT_DOUBLE_EQ(read.GetInset(), 4.5);

    // Written again, the record is the same.
    EXPECT_EQ(writeRecord(read).Dettach(), written.Dettach());
}

TEST(ComponentTest, RecordWritesOnlyTheKeysItsFlagsAskFor)
{
    struct Case {
        const char *what;
        std::function<void(Probe &)> setUp;
        std::vector<const char *> present;
        std::vector<const char *> absent;
    };
    const Case cases[] = {
        {"plain",
         [](Probe &) {},
         {lw::key_ClassID, lw::key_Bounds, lw::key_Angle, lw::key_FlipX, lw::key_FlipY,
          lw::key_Stroke, lw::key_FillBackground, lw::key_Textwrapping, lw::key_TextWrappingInset},
         {lw::key_ShadowHorizontalOffset, lw::key_OutlineColor, lw::key_PenWidth, lw::key_FillType,
          lw::key_Color}},
        {"picture fill",
         [](Probe &c) {
             c.SetFilled(true);
             c.SetFillingType(1);
         },
         {lw::key_FillBackground, lw::key_FillType},
         {lw::key_Color, lw::key_GradientFirstColor, lw::key_GradientRadius}},
        {"colour fill",
         [](Probe &c) {
             c.SetFilled(true);
             const CDDColor red(1, 0, 0, 1);
             c.SetFillColor(&red);
         },
         {lw::key_FillType, lw::key_Color},
         {lw::key_GradientFirstColor}},
        {"shadow",
         [](Probe &c) { c.SetHasShadow(true); },
         {lw::key_ShadowHorizontalOffset, lw::key_ShadowVerticalOffset, lw::key_ShadowBlurRadius,
          lw::key_ShadowColor},
         {}},
    };
    for (const Case &k : cases) {
        Probe c;
        k.setUp(c);
        const CDDArchive written = writeRecord(c);
        for (const char *key : k.present) {
            EXPECT_TRUE(written.contains(key)) << k.what << ": " << key;
        }
        for (const char *key : k.absent) {
            EXPECT_FALSE(written.contains(key)) << k.what << ": " << key;
        }
    }
}

TEST(ComponentTest, ReadingToleratesMissingAndMalformedValues)
{
    // Only bounds: the flips keep their values, colours stay, wrap type stays.
    {
        Probe c;
        c.setFlipX(true);
        lw::PropertyList record = lw::PropertyList::dictionary();
        record.insert(QStringLiteral("Bounds"),
                      lw::PropertyList::string(QStringLiteral("{{1, 2}, {3, 4}}")));
        EXPECT_TRUE(c.Serialize(readerOfComponent(record), nullptr));
        EXPECT_EQ(c.GetNSBoundRect(), QRectF(1, 2, 3, 4));
        EXPECT_TRUE(c.IsFlipX());
        EXPECT_FALSE(c.HasShadow());
        EXPECT_EQ(c.GetWrapType(), lw::wrapTextNone);
    }
    // Values of the wrong kind read as missing; an angle outside the range is wrapped, a
    // negative stored extent comes back positive with its flip, non-numbers are refused.
    struct Case {
        const char *what;
        lw::PropertyList bounds;
        lw::PropertyList angle;
        QRectF expectedBounds;
        double expectedAngle;
        bool flipX;
    };
    const auto text = [](const char *s) {
        return lw::PropertyList::string(QString::fromLatin1(s));
    };
    const Case cases[] = {
        {"dictionary bounds", lw::PropertyList::dictionary(), text("1.000"), QRectF(0, 0, 0, 0),
         1.0, false},
        {"number angle", text("{{1, 1}, {2, 2}}"), lw::PropertyList::integer(3), QRectF(1, 1, 2, 2),
         0.0, false},
        {"wrapped angle", text("{{0, 0}, {1, 1}}"), text("7.000"), QRectF(0, 0, 1, 1),
         7.0 - 2 * kFTPi, false},
        {"negative width", text("{{10, 0}, {-4, 2}}"), text("0.000"), QRectF(6, 0, 4, 2), 0.0,
         true},
        {"nan angle", text("{{0, 0}, {1, 1}}"), text("nan"), QRectF(0, 0, 1, 1), 0.0, false},
        {"infinite bounds", text("{{inf, 0}, {1, 1}}"), text("0.000"), QRectF(0, 0, 0, 0), 0.0,
         false},
    };
    for (const Case &k : cases) {
        Probe c(5, 5, 5, 5);
        c.SetAngle(2.0);
        lw::PropertyList record = lw::PropertyList::dictionary();
        record.insert(QStringLiteral("Bounds"), k.bounds);
        record.insert(QStringLiteral("Angle"), k.angle);
        record.insert(QStringLiteral("Stroke"), lw::PropertyList::array());
        EXPECT_TRUE(c.Serialize(readerOfComponent(record), nullptr)) << k.what;
        EXPECT_EQ(c.GetNSBoundRect(), k.expectedBounds) << k.what;
        EXPECT_NEAR(c.GetAngle(), k.expectedAngle, 1e-9) << k.what;
        EXPECT_EQ(c.IsFlipX(), k.flipX) << k.what;
        EXPECT_FALSE(c.IsStroked()) << k.what;
    }
}

TEST(ComponentTest, DrawRectAndListHelpersSeeTheTurnedObject)
{
    Probe c(0, 0, 100, 50);
    c.SetAngle(kFTPi / 2);
    double l = 0, t = 0, r = 0, b = 0;
    c.GetDrawRect(&l, &t, &r, &b, false, false);
    EXPECT_NEAR(l, 25, 1e-9);
    EXPECT_NEAR(t, -25, 1e-9);
    EXPECT_NEAR(r, 75, 1e-9);
    EXPECT_NEAR(b, 75, 1e-9);
    c.GetDrawRect(&l, &t, &r, &b, false, true);
    EXPECT_EQ(QRectF(l, t, r - l, b - t), QRectF(0, 0, 100, 50));
    EXPECT_EQ(c.GetNSDrawRect(true, 2), QRectF(24, -26, 52, 102));

    Probe d(200, 200, 10, 10);
    std::vector<CFTComponent *> list = {&c, nullptr, &d};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    lw::GetBoundForComponents(&minX, &minY, &maxX, &maxY, list, true);
    EXPECT_NEAR(minX, 25, 1e-9);
    EXPECT_NEAR(minY, -25, 1e-9);
    EXPECT_NEAR(maxX, 210, 1e-9);
    EXPECT_NEAR(maxY, 210, 1e-9);
    EXPECT_EQ(lw::GetRespondingComponentsFromComponents(list, lw::ftSituationGeometry).size(), 2u);

    ASSERT_TRUE(lw::FTTranslatePointsOfComponents(list, 5, -5));
    EXPECT_NEAR(d.GetOriginX(), 205, 1e-9);
    EXPECT_NEAR(d.GetOriginY(), 195, 1e-9);
    EXPECT_NEAR(c.GetAngle(), kFTPi / 2, 1e-9);
}

TEST(ComponentTest, HandlesPickAndDrag)
{
    struct Case {
        double x;
        double y;
        int handle;
    };
    const Case picks[] = {{0, 0, 5},  {50, 0, 9}, {50, 25, 0},  {100, 25, 14}, {100, 50, 15},
                          {0, 25, 6}, {0, 50, 7}, {50, 50, 11}, {100, 0, 13},  {30, 30, 0}};
    for (const Case &k : picks) {
        EXPECT_EQ(CFTComponent::PickDot(k.x, k.y, 2, 0, 0, 100, 50), k.handle) << k.x << "," << k.y;
    }

    Probe c(100, 100, 50, 20);
    int handle = 13;
    c.MoveDot(handle, -80, 0, nullptr);
    EXPECT_EQ(handle, 5);
    EXPECT_DOUBLE_EQ(c.GetOriginX(), 70);
    EXPECT_DOUBLE_EQ(c.GetSizeX(), 30);

    c.StartOperation(3, nullptr, 0, 15);
    EXPECT_EQ(c.GetNSLastRect(), QRectF(70, 100, 30, 20));
    EXPECT_EQ(c.operationHandle(), 15);

    bool selected = false;
    lw::actionType action = 0;
    EXPECT_EQ(c.PickMe(71, 110, selected, 2, action, 0), &c);
    EXPECT_EQ(action, 3);
    EXPECT_EQ(c.PickMe(85, 110, selected, 2, action, 0), nullptr) << "inside, away from the frame";
}

TEST(ComponentTest, SnappingFollowsTheSettings)
{
    Probe c(10, 20, 100, 50);
    auto &defaults = lw::UserDefaults::shared();
    struct Case {
        bool edges;
        bool centre;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {true, true, {10, 110, 60}},
        {true, false, {10, 110}},
        {false, true, {60}},
        {false, false, {}},
    };
    for (const Case &k : cases) {
        defaults.setBoolean(QStringLiteral("FTEdgeComponentsSnapping"), k.edges);
        defaults.setBoolean(QStringLiteral("FTCenterComponentsSnapping"), k.centre);
        const QList<float> xs = c.getXSnapArrayTo();
        EXPECT_EQ(std::vector<float>(xs.begin(), xs.end()), k.xs);
        EXPECT_EQ(c.getXSnapArrayFrom().size(), qsizetype(k.xs.size()));
        EXPECT_EQ(c.getYSnapArrayFrom().size(), qsizetype(k.xs.size()));
    }
    EXPECT_EQ(c.getMinSnapYFrom(), 20.0f);
    EXPECT_EQ(c.getMaxSnapXTo(), 110.0f);
}
