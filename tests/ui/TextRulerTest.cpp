// The horizontal ruler while a linked text frame is edited: it shows the edited paragraph's tab
// stops; a click adds a left stop, a drag moves one and a drag off the ruler removes it, a
// Control-click does neither; the context menu adds a stop of the chosen type at the click or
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
#include <QMouseEvent>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(ruler.markers().isEmpty());

    send(QEvent::MouseButtonPress, {xOf(50), 12});
    send(QEvent::MouseButtonRelease, {xOf(50), 12});
    ASSERT_EQ(tabs().size(), 1);
    EXPECT_NEAR(tabs().at(0).location, 50.0, 0.01);
    EXPECT_EQ(tabs().at(0).type, TabTextRuler::LeftTab);
    ASSERT_EQ(ruler.markers().size(), 1);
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
    EXPECT_TRUE(ruler.markers().isEmpty());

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
    EXPECT_TRUE(ruler.markers().isEmpty()) << "the new marker is not on the ruler yet";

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
