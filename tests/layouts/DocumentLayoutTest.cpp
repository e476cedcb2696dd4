// The layout of a core document, and the outline of one label surface.
#include "CATemplateFormat.h"
#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lw;

// Arcs are cubic curves, which stray from the true circle by a few thousandths of a point.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.left(), expected.left(), 0.02);
    EXPECT_NEAR(actual.top(), expected.top(), 0.02);
    EXPECT_NEAR(actual.width(), expected.width(), 0.02);
    EXPECT_NEAR(actual.height(), expected.height(), 0.02);
}

TEST(DocumentLayout, TakesTheCoreDocumentsValues)
{
    EXPECT_EQ(CATemplateFormat::initFromFTDocument(nullptr), nullptr);

    CFTCoreDoc doc;
    doc.setDocumentType(documentTypeEnvelope);
    doc.SetID(CDDString(QStringLiteral("5160")));
    doc.mManufacturer = CDDString(QStringLiteral("Avery"));
    doc.mCategory = CDDString(QStringLiteral("Mail"));
    doc.mDescription = CDDString(QStringLiteral("Address labels"));
    doc.mPageSizeName = CDDString(QStringLiteral("Letter"));
    doc.mBackgroundFile = CDDString(QStringLiteral("bg.png"));
    doc.mPageWidth = 612.0;
    doc.mPageHeight = 792.0;
    doc.mUnits = 1;
    doc.mPredefinedLayout = true;
    doc.SetLabelSizeX(189.0);
    doc.SetLabelSizeY(72.0);
    doc.mTopMargin = 36.0;
    doc.mLeftMargin = 11.25;
    doc.mHSpace = 11.25;
    doc.mVSpace = 0.5;
    doc.mCornerRadius = 4.5;
    doc.mColumns = 3;
    doc.mRows = 10;
    doc.mFoldLines = {{10, 0, 10, 72}};

    const std::shared_ptr<CATemplateFormat> l = CATemplateFormat::initFromFTDocument(&doc);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ID(), QStringLiteral("5160"));
    EXPECT_EQ(l->Manufacturer(), QStringLiteral("Avery"));
    EXPECT_EQ(l->Category(), QStringLiteral("Mail"));
    EXPECT_EQ(l->Description(), QStringLiteral("Address labels"));
    EXPECT_EQ(l->PageSize(), QStringLiteral("Letter"));
    EXPECT_EQ(l->BackgroundFile(), QStringLiteral("bg.png"));
    EXPECT_EQ(l->PageWidth(), 612.0f);
    EXPECT_EQ(l->PageHeight(), 792.0f);
    EXPECT_EQ(l->Units(), 1);
    EXPECT_TRUE(l->isPredef());
    EXPECT_EQ(l->continuous(), 0);
    EXPECT_EQ(l->labelCount(), 1);
    EXPECT_EQ(l->getDocumentType(), documentTypeEnvelope);
    EXPECT_EQ(l->getWidth(), 189.0f);
    EXPECT_EQ(l->getHeight(), 72.0f);
    EXPECT_EQ(l->getTopMargin(), 36.0f);
    EXPECT_EQ(l->getLeftMargin(), 11.25f);
    EXPECT_EQ(l->getHSpace(), 11.25f);
    EXPECT_EQ(l->getVSpace(), 0.5f);
    EXPECT_EQ(l->getCornerRadius(), 4.5f);
    EXPECT_EQ(l->getColumns(), 3);
    EXPECT_EQ(l->getRows(), 10);
    EXPECT_EQ(l->isHorizontal(), doc.IsHorizontal(0, false));
    EXPECT_EQ(l->getFoldLines(), doc.mFoldLines);
    EXPECT_TRUE(l->modelsArray()->isEmpty());
    // Without the application document's values these keep a new record's.
    EXPECT_EQ(l->PrintRotation(), 0.0f);
    EXPECT_FALSE(l->isEllipse());
    EXPECT_FALSE(l->hasWindow());

    ApplicationLayoutValues app;
    app.printRotation = 90.0f;
    app.ellipse = true;
    app.hasWindow = true;
    app.winWidth = 300.0f;
    app.winHeight = 80.0f;
    app.winBottomOffset = 40.0f;
    app.winLeftOffset = 60.0f;
    app.winCornerRadius = 5.0f;
    const std::shared_ptr<CATemplateFormat> withApp =
        CATemplateFormat::initFromFTDocument(&doc, app);
    EXPECT_EQ(withApp->PrintRotation(), 90.0f);
    EXPECT_TRUE(withApp->isEllipse());
    EXPECT_TRUE(withApp->hasWindow());
    EXPECT_EQ(withApp->getWinWidth(), 300.0f);
    EXPECT_EQ(withApp->getWinHeight(), 80.0f);
    EXPECT_EQ(withApp->getWinBottomOffset(), 40.0f);
    EXPECT_EQ(withApp->getWinLeftOffset(), 60.0f);
    EXPECT_EQ(withApp->getWinCornerRadius(), 5.0f);

    // The record is a copy: the document changing later does not reach it.
    doc.mFoldLines.clear();
    EXPECT_EQ(l->getFoldLines().size(), 1u);
}

TEST(DocumentLayout, PredefinedLabelsKeepTheirRoundedCorners)
{
    CATemplateFormat layout;
    layout.addLabel(std::make_unique<CALabelFormat>());
    layout.setCornerRadius(8.0f);
    const QRectF rect(10, 20, 100, 50);
    const QPointF corner(10.5, 20.5);

    layout.setPredef(true);
    const CDDBezierPath rounded = layout.documentSurfacePathForRect(rect);
    EXPECT_FALSE(rounded.containsPoint(corner));
    EXPECT_TRUE(rounded.containsPoint(QPointF(14.0, 45.0)));
    expectRect(rounded.bounds(), rect);

    layout.setPredef(false);
    const CDDBezierPath custom = layout.documentSurfacePathForRect(rect);
    EXPECT_TRUE(custom.containsPoint(corner));
    expectRect(custom.bounds(), rect);

    layout.setEllipse(true);
    EXPECT_FALSE(layout.documentSurfacePathForRect(rect).containsPoint(corner));
}

TEST(DocumentLayout, DiscOutlineIsFlattenedByTheHorizontalFlag)
{
    const QRectF rect(0, 0, 120, 100);
    const QPointF centre(60, 50);

    const CDDBezierPath lying =
        CATemplateFormat::documentSurfacePathForRect(rect, 0, 120, 15, true, false);
    expectRect(lying.bounds(), QRectF(0, 0, 120, 100)); // flats 50 above and below
    EXPECT_TRUE(lying.containsPoint(QPointF(60, 98)));
    EXPECT_TRUE(lying.containsPoint(QPointF(118, 50)));
    EXPECT_FALSE(lying.containsPoint(QPointF(5, 5)));
    EXPECT_FALSE(lying.containsPoint(centre)); // the hole
    EXPECT_TRUE(lying.containsPoint(QPointF(60 + 8, 50)));
    EXPECT_FALSE(lying.containsPoint(QPointF(60 + 7, 50)));

    const CDDBezierPath standing =
        CATemplateFormat::documentSurfacePathForRect(rect, 0, 120, 15, false, false);
    expectRect(standing.bounds(), QRectF(10, -10, 100, 120)); // flats 50 left and right

    // An outer diameter no larger than the label gives a full circle.
    const CDDBezierPath circle = CATemplateFormat::documentSurfacePathForRect(
        QRectF(0, 0, 120, 120), 0, 120, 15, true, false);
    expectRect(circle.bounds(), QRectF(0, 0, 120, 120));
    EXPECT_FALSE(circle.containsPoint(QPointF(60, 60)));
    EXPECT_FALSE(circle.containsPoint(QPointF(3, 3)));
}

TEST(DocumentLayout, EllipsesGetNoHoleAndRectanglesDo)
{
    const QRectF rect(0, 0, 120, 100);
    const CDDBezierPath oval =
        CATemplateFormat::documentSurfacePathForRect(rect, 5, 120, 15, true, true);
    EXPECT_TRUE(oval.containsPoint(QPointF(60, 50)));
    EXPECT_FALSE(oval.containsPoint(QPointF(2, 2)));

    const CDDBezierPath plain =
        CATemplateFormat::documentSurfacePathForRect(rect, 0, 0, 15, true, false);
    EXPECT_TRUE(plain.containsPoint(QPointF(2, 2)));
    EXPECT_FALSE(plain.containsPoint(QPointF(60, 50)));

    // A radius beyond half the shorter side is kept to it: a stadium, not a tangle.
    const CDDBezierPath stadium =
        CATemplateFormat::documentSurfacePathForRect(rect, 500, 0, 0, true, false);
    expectRect(stadium.bounds(), rect);
    EXPECT_TRUE(stadium.containsPoint(QPointF(60, 50)));
    EXPECT_FALSE(stadium.containsPoint(QPointF(5, 5)));
}

} // namespace
