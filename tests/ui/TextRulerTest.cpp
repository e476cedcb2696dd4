// The horizontal ruler while a linked text frame is edited: it shows the edited paragraph's tab
// stops and indents; a click adds a left stop, a drag moves one and a drag off the ruler removes
// it, a Control-click does neither; dragging an indent marker sets that indent; the context menu adds a stop of the chosen type at the click or
// changes the clicked one, and leaves indent markers and the canvas to the ruler's own ways.
#include "CCRulerView.h"
#include "CCTextView.h"
#include "CFTTextExt.h"
#include "ParagraphStyle.h"
#include "TextStorage.h"
#include "UndoManager.h"
#include "ui/CCTextRulerClient.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using lw::CCRulerView;
using lw::CCTextView;
using lw::CFTTextExt;
using TabTextRuler = lw::ParagraphStyle::TabStop;

namespace {

class TextRuler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFTTextExt::setEditorProvider([](CFTTextExt *) { return CCTextView::shared(); });
        savedUndo = lw::CCFieldEditor::hooks().undoManager;
        lw::CCFieldEditor::hooks().undoManager = [this] { return &undo; };
        ruler.resize(400, CCRulerView::kThickness);
        ruler.setMapping(20.0, 1.0); // page point 0 at ruler x 20
        for (int tag = 0; tag < 4; ++tag) {
            const char *titles[] = {"Left Tab", "Right Tab", "Center Tab", "Decimal Tab"};
            menu.addAction(QString::fromLatin1(titles[tag]))->setProperty("tag", tag);
        }
        ruler.setContextMenu(&menu);

        lw::ParagraphStyle noStops;
        noStops.tabStops.clear();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12.0);
        frame->SetAttributedString(lw::AttributedString(
            QStringLiteral("a\t1.5"), {{lw::TextAttribute::Font, font},
                                       {lw::TextAttribute::Paragraph, QVariant::fromValue(noStops)}}));
        frame->startEditText(nullptr);
        client.refresh(&ruler);
    }
    void TearDown() override
    {
        frame->endEditText();
        client.refresh(&ruler);
        CFTTextExt::setEditorProvider({});
        lw::CCFieldEditor::hooks().undoManager = savedUndo;
    }

    // The ruler's x of a tab location.
    int xOf(double tabLocation) const
    {
        return int(std::lround(ruler.rulerPosition(client.pageLocationOfTab(tabLocation))));
    }
    void send(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(at), ruler.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, modifiers);
        QApplication::sendEvent(&ruler, &event);
    }
    QList<TabTextRuler> tabs() const { return CCTextView::shared()->rulerTabStops(); }
    QList<CCRulerView::Marker> markersOf(int kind) const
    {
        QList<CCRulerView::Marker> found;
        for (const CCRulerView::Marker &marker : ruler.markers()) {
            if (marker.kind == kind) {
                found.append(marker);
            }
        }
        return found;
    }
    QList<CCRulerView::Marker> tabMarkers() const { return markersOf(CCRulerView::TabMarker); }
    void drag(QPoint from, QPoint to)
    {
        send(QEvent::MouseButtonPress, from);
        send(QEvent::MouseMove, (from + to) / 2);
        send(QEvent::MouseButtonRelease, to);
        undo.closeOpenGroups(); // the end of the event pass
    }
    QAction *item(int tag) const { return menu.actions().at(tag); }

    lw::UndoManager undo;
    std::function<lw::UndoManager *()> savedUndo;
    CCRulerView ruler{Qt::Horizontal};
    QMenu menu;
    lw::CCTextRulerClient client;
    std::unique_ptr<CFTTextExt> frame = std::make_unique<CFTTextExt>(10, 10, 200, 50);
};

TEST_F(TextRuler, ClickAddsALeftStopADragMovesItAndADragOffRemovesIt)
{
    ASSERT_EQ(ruler.client(), &client);
    EXPECT_TRUE(tabMarkers().isEmpty());

    send(QEvent::MouseButtonPress, {xOf(50), 12});
    send(QEvent::MouseButtonRelease, {xOf(50), 12});
    ASSERT_EQ(tabs().size(), 1);
    EXPECT_NEAR(tabs().at(0).location, 50.0, 0.01);
    EXPECT_EQ(tabs().at(0).type, TabTextRuler::LeftTab);
    ASSERT_EQ(tabMarkers().size(), 1);
    EXPECT_EQ(ruler.markers().at(0).kind, CCRulerView::TabMarker);

    send(QEvent::MouseButtonPress, {xOf(50), 12});
    send(QEvent::MouseMove, {xOf(65), 12});
    send(QEvent::MouseButtonRelease, {xOf(80), 12});
    ASSERT_EQ(tabs().size(), 1);
    EXPECT_NEAR(tabs().at(0).location, 80.0, 0.01);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Tab Stops"));

    send(QEvent::MouseButtonPress, {xOf(80), 12});
    send(QEvent::MouseMove, {xOf(80), 40});
    send(QEvent::MouseButtonRelease, {xOf(80), 60});
    EXPECT_TRUE(tabs().isEmpty());
    EXPECT_TRUE(tabMarkers().isEmpty());

    // Control-click is the context click: it neither adds nor drags.
    send(QEvent::MouseButtonPress, {xOf(30), 12}, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, {xOf(30), 12}, Qt::ControlModifier);
    EXPECT_TRUE(tabs().isEmpty());
}

TEST_F(TextRuler, TheContextMenuAddsAStopAtTheClickOrChangesTheClickedOne)
{
    QMenu *offered = ruler.prepareContextMenu(QPointF(xOf(50), 12));
    ASSERT_EQ(offered, &menu);
    QVariantMap represented = item(3)->data().toMap();
    EXPECT_TRUE(represented.value(QStringLiteral("FTAddNewMarker")).toBool());
    EXPECT_EQ(represented.value(QStringLiteral("NSRulerView")).value<QObject *>(), &ruler);
    const auto marker =
        represented.value(QStringLiteral("NSRulerMarker")).value<CCRulerView::Marker>();
    EXPECT_NEAR(client.tabLocationOfPage(marker.location), 50.0, 0.01);
    EXPECT_TRUE(tabMarkers().isEmpty()) << "the new marker is not on the ruler yet";

    ruler.changeRulerFromMenu(item(3));
    ASSERT_EQ(tabs().size(), 1);
    EXPECT_EQ(tabs().at(0).type, TabTextRuler::DecimalTab);
    EXPECT_NEAR(tabs().at(0).location, 50.0, 0.01);

    ASSERT_EQ(ruler.prepareContextMenu(QPointF(xOf(50), 12)), &menu);
    represented = item(1)->data().toMap();
    EXPECT_FALSE(represented.value(QStringLiteral("FTAddNewMarker")).toBool());
    ruler.changeRulerFromMenu(item(1));
    ASSERT_EQ(tabs().size(), 1) << "the clicked stop is replaced, not joined";
    EXPECT_EQ(tabs().at(0).type, TabTextRuler::RightTab);
    EXPECT_EQ(ruler.markers().at(0).represented.toInt(), TabTextRuler::RightTab);
}

TEST_F(TextRuler, IndentMarkersAndTheCanvasKeepTheRulersOwnMenu)
{
    CCRulerView::Marker indent;
    indent.location = client.pageLocationOfTab(20.0);
    indent.kind = CCRulerView::IndentMarker;
    indent.represented = QStringLiteral("NSHeadIndentRulerMarkerTag");
    ruler.setMarkers({indent});
    EXPECT_EQ(ruler.markerAtMousePosition(QPointF(xOf(20), 12)), 0);
    EXPECT_EQ(ruler.prepareContextMenu(QPointF(xOf(20), 12)), nullptr);

    frame->endEditText();
    client.refresh(&ruler);
    EXPECT_EQ(ruler.client(), nullptr) << "the canvas has the ruler again";
    EXPECT_EQ(ruler.prepareContextMenu(QPointF(xOf(50), 12)), nullptr);
}

// The first line's indent hangs from the top of the ruler, the other lines' and the tail's
// stand on its bottom; dragging each sets that indent of the edited paragraph, one undo step
// each, and none of them leaves the ruler when dragged off it.
TEST_F(TextRuler, DraggingIndentMarkersSetsTheParagraphsIndents)
{
    const QList<CCRulerView::Marker> indents = markersOf(CCRulerView::IndentMarker);
    ASSERT_EQ(indents.size(), 3);
    const int right = int(std::lround(ruler.rulerPosition(client.pageLocationOfRightEdge())));
    EXPECT_EQ(int(std::lround(ruler.rulerPosition(indents.at(2).location))), right);
    constexpr int top = 4;     // the first line's marker
    constexpr int bottom = 14; // the other lines' and the tail's
    ruler.show();
    auto inkNear = [this](int x, int y) {
        const QImage image = ruler.grab().toImage();
        int dark = 0;
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                dark += qGray(image.pixel(std::clamp(x + dx, 0, image.width() - 1),
                                          std::clamp(y + dy, 0, image.height() - 1))) < 128;
            }
        }
        return dark;
    };
    EXPECT_GT(inkNear(xOf(0), top), 0);
    EXPECT_EQ(inkNear(xOf(30), top), 0);

    const struct {
        QPoint from;
        QPoint to;
        double firstLine;
        double head;
        double tail;
    } steps[] = {
        {{xOf(0), top}, {xOf(30), top}, 30, 0, 0},          // first line in
        {{xOf(0), bottom}, {xOf(20), bottom}, 30, 20, 0},   // the other lines
        {{right, bottom}, {right - 40, bottom}, 30, 20, -40}, // the tail, from the right edge
        {{right - 40, bottom}, {right + 30, bottom}, 30, 20, 0}, // not past the edge
        {{xOf(20), bottom}, {xOf(0) - 15, bottom}, 30, 0, 0},    // not left of the text
        {{xOf(30), top}, {xOf(30), 60}, 30, 0, 0},               // off the ruler: stays
    };
    for (const auto &step : steps) {
        drag(step.from, step.to);
        const CCTextView::Indents now = CCTextView::shared()->rulerIndents();
        EXPECT_NEAR(now.firstLineHead, step.firstLine, 0.01) << step.to.x();
        EXPECT_NEAR(now.head, step.head, 0.01) << step.to.x();
        EXPECT_NEAR(now.tail, step.tail, 0.01) << step.to.x();
        EXPECT_EQ(markersOf(CCRulerView::IndentMarker).size(), 3);
    }
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Indents"));
    EXPECT_GT(inkNear(xOf(30), top), 0) << "the marker is drawn where it was dropped";

    // The text's own paragraph carries the indent, and Undo takes the steps back one by one.
    const auto styleOfText = [this] {
        return frame->GetAttributedString()
            ->attributesAt(0)
            .value(lw::TextAttribute::Paragraph)
            .value<lw::ParagraphStyle>();
    };
    EXPECT_NEAR(styleOfText().firstLineHeadIndent, 30.0, 0.01);
    undo.undo();
    EXPECT_NEAR(styleOfText().headIndent, 20.0, 0.01);
}

TEST(TextRulerImages, EachTabTypeHasItsNamedImage)
{
    const struct {
        int type;
        const char *name;
    } cases[] = {{0, "tab3"}, {1, "tab4"}, {2, "tab5"}, {3, "tab2"}, {4, ""}, {-1, ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(CCRulerView::imageNameForTab(c.type), QString::fromLatin1(c.name)) << c.type;
    }
}

} // namespace
