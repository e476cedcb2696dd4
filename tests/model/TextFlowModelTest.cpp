// Text flow through the document model: a frame's container asks the core document for the
// outlines of the objects above it on its own side, built from each object's outline, kind,
// inset, turn and flips; objects below it, objects on other sides and objects that do not wrap
// leave the text alone; "FTMaybeChangeTextWrapping" lays wrapped text out again.
#include "CCLayoutManager.h"
#include "CCTextWrapContainer.h"
#include "CDDWrappingPath.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTTextWrapSource.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "TextStorage.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainterPath>

#include <memory>
#include <numbers>

using lw::CCTextWrapContainer;
using lw::CFTComponent;
using lw::CFTCoreDoc;
using lw::CFTTextWrapSource;

namespace {

// A design object whose outline is its rectangle or the ellipse in it.
class Shape : public CFTComponent
{
public:
    Shape(double x, double y, double w, double h, lw::textWrap kind, bool oval = false)
        : CFTComponent(x, y, w, h), m_oval(oval)
    {
        SetWrapType(kind);
    }
    QPainterPath GetPath() const override
    {
        QPainterPath path;
        const QRectF r(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY());
        if (m_oval) {
            path.addEllipse(r);
        } else {
            path.addRect(r);
        }
        return path;
    }

private:
    bool m_oval = false;
};

// A one-page document holding a 200 × 300 frame at (100, 200) and its wrapping container.
struct TextFlowPage : ::testing::Test {
    TextFlowPage()
    {
        frame = new Shape(100, 200, 200, 300, lw::wrapTextNone);
        doc.AddObject(frame, 0, false, false);
        container = std::make_shared<CCTextWrapContainer>();
        container->setBounds(QRectF(100, 200, 200, 300));
        container->setWrapSource(std::make_shared<CFTTextWrapSource>(
            frame, [this](const CFTComponent *) { return &doc; }));
    }
    // An object on page 0 (or another side), above the frame unless put below it.
    Shape *add(Shape *shape, bool below = false, int side = 0, bool background = false)
    {
        doc.AddObject(shape, side, background, false, 0, below ? frame : nullptr);
        return shape;
    }
    QRectF line(double y, double h = 20.0)
    {
        return container->lineFragmentRect(QRectF(0, y, 200, h), lw::TextContainer::SweepRight,
                                           lw::TextContainer::MoveDown, nullptr);
    }
    CFTCoreDoc doc;
    Shape *frame = nullptr;
    std::shared_ptr<CCTextWrapContainer> container;
};

} // namespace

TEST_F(TextFlowPage, ObjectsAboveTheFrameWrapByTheirKind)
{
    struct Case {
        lw::textWrap kind;
        bool oval;
        QRectF expected;
    };
    // The object covers frame x 100..160, y 100..140 (the oval: centre (130, 120)).
    const Case cases[] = {
        {lw::wrapTextRight, false, QRectF(160, 110, 40, 20)},
        {lw::wrapTextLeft, false, QRectF(0, 110, 100, 20)},
        {lw::wrapTextAboveBelow, false, QRectF(0, 150, 200, 20)},
        {lw::wrapTextNone, false, QRectF(0, 110, 200, 20)},
        {lw::wrapTextInward, false, QRectF(0, 110, 100, 20)},
        {lw::wrapTextRight, true, QRectF(160, 110, 40, 20)},
        {lw::wrapTextLeft, true, QRectF(0, 110, 100, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.oval ? " oval" : " rect"));
        Shape *object = add(new Shape(200, 300, 60, 40, c.kind, c.oval));
        const QRectF r = line(110.0);
        EXPECT_NEAR(r.x(), c.expected.x(), 1.0);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1.0);
        EXPECT_EQ(object->GetWrapType(), c.kind);
        ASSERT_TRUE(doc.DeleteObject(object, 0, false, false));
    }
}

TEST_F(TextFlowPage, ObjectsBelowOrElsewhereAreNotWrappedAround)
{
    add(new Shape(200, 300, 60, 40, lw::wrapTextRight), true);      // below the frame
    // No such page: refused, and the shape stays ours.
    const auto refused = std::make_unique<Shape>(200, 300, 60, 40, lw::wrapTextLeft);
    EXPECT_FALSE(doc.AddObject(refused.get(), 1, false, false));
    doc.addPage(2, 0, -1);
    add(new Shape(200, 300, 60, 40, lw::wrapTextLeft), false, 1);   // on the second page
    EXPECT_EQ(line(110.0), QRectF(0, 110, 200, 20));

    // The frame in the background: the whole foreground lies above it.
    ASSERT_TRUE(doc.DeleteObject(frame, 0, false, false));
    doc.AddObject(frame, 0, true, false);
    EXPECT_EQ(line(110.0), QRectF(160, 110, 40, 20));

    // Without a resolver of its own the frame is found in the live document that holds it.
    CCTextWrapContainer found;
    found.setBounds(QRectF(100, 200, 200, 300));
    found.setWrapSource(std::make_shared<CFTTextWrapSource>(frame));
    auto lineOf = [](const CCTextWrapContainer &c) {
        return c.lineFragmentRect(QRectF(0, 110, 200, 20), lw::TextContainer::SweepRight,
                                  lw::TextContainer::MoveDown, nullptr);
    };
    EXPECT_EQ(CFTTextWrapSource::documentHolding(frame), &doc);
    EXPECT_EQ(lineOf(found), QRectF(160, 110, 40, 20));
    // A frame in no document, or whose document is not found, is not wrapped.
    Shape stray(100, 200, 200, 300, lw::wrapTextNone);
    CCTextWrapContainer loose;
    loose.setBounds(QRectF(100, 200, 200, 300));
    loose.setWrapSource(std::make_shared<CFTTextWrapSource>(&stray));
    EXPECT_EQ(CFTTextWrapSource::documentHolding(&stray), nullptr);
    EXPECT_EQ(lineOf(loose), QRectF(0, 110, 200, 20));
    CFTTextWrapSource::setDefaultDocumentResolver([](const CFTComponent *) { return nullptr; });
    EXPECT_EQ(lineOf(found), QRectF(0, 110, 200, 20));
    CFTTextWrapSource::setDefaultDocumentResolver({});
}

TEST_F(TextFlowPage, InsetAndTurnShapeTheOutline)
{
    Shape *object = add(new Shape(200, 300, 60, 40, lw::wrapTextRight));
    object->SetInset(10.0);
    EXPECT_NEAR(line(110.0).x(), 170.0, 1e-9);

    // Turned a quarter about its centre (230, 320): 40 wide and 60 high, x 210..250.
    object->SetInset(0.0);
    object->SetAngle(std::numbers::pi / 2);
    EXPECT_NEAR(line(110.0).x(), 150.0, 1.0);
    EXPECT_EQ(line(65.0), QRectF(0, 65, 200, 20)); // above its turned top (y 90)
    EXPECT_NEAR(line(85.0).x(), 150.0, 1.0);
}

TEST_F(TextFlowPage, WrapChangesLayTheTextOutAgain)
{
    lw::TextStorage storage(lw::AttributedString(
        QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                       "tempor incididunt ut labore et dolore magna aliqua."),
        {{lw::TextAttribute::Font, QFont(QStringLiteral("DejaVu Sans"), 12)}}));
    lw::CCLayoutManager manager;
    manager.addTextContainer(container);
    manager.setTextStorage(&storage);
    const auto before = manager.lineFragments();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front().rect.width(), 200.0);

    Shape *object = add(new Shape(100, 200, 100, 100, lw::wrapTextRight));
    // The notice (queued when the object changed) marks every wrapping layout stale.
    lw::NotificationCenter::shared().post(lw::kFTMaybeChangeTextWrapping);
    const auto after = manager.lineFragments();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().rect.left(), 100.0);
    EXPECT_EQ(after.front().rect.width(), 100.0);

    object->SetWrapType(lw::wrapTextNone);
    lw::NotificationCenter::shared().post(lw::kFTMaybeChangeTextWrapping);
    EXPECT_EQ(manager.lineFragments().front().rect.width(), 200.0);
}
