#pragma once
// The window the canvas tests drive: a label document of 600 by 400 points (unturned, no
// objects unless a test adds them) shown in a document scroll view of 800 by 600 with a
// display factor of 1, so that a zoom of z percent puts z / 100 screen pixels on a point.

#include "CADocView.h"
#include "CADocument.h"
#include "CCDocScrollView.h"
#include "CFTAView.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "FTDocumentTypes.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace canvastest {

class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        document = std::make_unique<lw::CADocument>(lw::documentTypeLabel);
        lw::CFTCoreDoc *doc = document->ftDocument();
        doc->SetLabelSizeX(600.0);
        doc->SetLabelSizeY(400.0);
        doc->SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc->mCornerRadius = 0.0;
        doc->mFoldLines.clear();
        scroll = std::make_unique<lw::CCDocScrollView>();
        scroll->resize(800, 600);
        view = std::make_unique<lw::CFTAView>(scroll->docView());
        scroll->setDisplayFactor(1.0);
        scroll->setCoreView(view.get(), document.get());
        scroll->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroll.get()));
        scroll->setupGeometryForDisplayCurrentPage();
    }

    void TearDown() override
    {
        scroll->setCoreView(nullptr, nullptr);
        view.reset();
        scroll.reset();
        document.reset();
    }

    lw::CADocView *canvas() const { return scroll->docView(); }

    // A filled rectangle on the page's foreground, owned by the document.
    lw::CFTFilledBasicShape *addBox(double x, double y, double w, double h, QColor fill)
    {
        auto *box = new lw::CFTFilledBasicShape(x, y, w, h, nullptr);
        box->setType(1);
        box->SetFilled(true);
        const lw::CDDColor colour(fill);
        box->SetFillColor(&colour);
        document->ftDocument()->AddObject(box, 0, false, false);
        scroll->setupGeometryForDisplayCurrentPage();
        return box;
    }

    // The canvas pixel that shows a page point.
    QPoint pixelOf(const QPointF &page) const
    {
        const QPointF w = canvas()->widgetPointForPagePoint(page);
        return QPoint(int(std::floor(w.x())), int(std::floor(w.y())));
    }

    QImage grabCanvas() const { return canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<lw::CADocument> document;
    std::unique_ptr<lw::CCDocScrollView> scroll;
    std::unique_ptr<lw::CFTAView> view;
};

// Whether two colours differ by at most `tolerance` in each channel.
inline bool near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace canvastest
