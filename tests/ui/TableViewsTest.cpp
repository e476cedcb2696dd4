// Table view, header and corner in the application's flat style.
#include "CCTableCornerView.h"
#include "CCTableHeaderView.h"
#include "CCTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace lw;

TEST(TableViewsTest, HeaderHighlightsTheLastClickedColumn)
{
    QStandardItemModel model(2, 3);
    QTableView table;
    auto *header = new CCTableHeaderView(&table);
    table.setHorizontalHeader(header);
    table.setModel(&model);
    // Three columns of 100 fit in a width of 400, so no section is cut off and the pixels probed
    // below all lie inside the grabbed image.
    table.resize(400, 200);
    for (int c = 0; c < 3; ++c) {
        table.setColumnWidth(c, 100);
    }
    // The second round moves the highlight from column 0 to column 1, which also proves that the
    // former column loses it.
    for (int highlighted : {0, 1}) {
        header->setLastClickedColumn(highlighted);
        const QImage shot = header->grab().toImage();
        for (int c = 0; c < 3; ++c) {
            const int x = header->sectionViewportPosition(c);
            const bool on = c == highlighted;
            EXPECT_EQ(shot.pixelColor(x + 10, 0), CCTableHeaderView::topLineColor(on)) << c;
            // With sections 100 wide, offset 99 is the last pixel column of the section, where the
            // corner colour is expected instead of the top line's.
            EXPECT_EQ(shot.pixelColor(x + 99, 0), CCTableHeaderView::cornerColor(on)) << c;
        }
    }
}

TEST(TableViewsTest, CornerLines)
{
    CCTableCornerView corner;
    // At a height of 17 the rows run from 0 to 16, so the last probe is on the bottom line.
    corner.resize(16, 17);
    const QImage shot = corner.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 0), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(5, 8), QColor(224, 224, 224)) << "the darker band's ninth line";
    EXPECT_EQ(shot.pixelColor(5, 16), QColor(179, 179, 179));
}

// Qt's usual answer to Tab in an item editor is to store the text and open the next cell. Here the
// text must be stored, but the current cell stays and no editor is left open.
TEST(TableViewsTest, TabEndsTheEditInPlace)
{
    QStandardItemModel model(2, 3);
    CCTableView table;
    table.setModel(&model);
    table.resize(400, 200);
    table.show();
    QApplication::setActiveWindow(&table);
    const QModelIndex cell = model.index(0, 0);
    table.setCurrentIndex(cell);
    table.edit(cell);
    auto *editor = table.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    // A closed editor is deleted with deleteLater(), and processEvents() alone does not carry that
    // out. Without this line findChild() could still find the old editor and the check below would
    // fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model.data(cell).toString(), QStringLiteral("typed"));
    EXPECT_EQ(table.findChild<QLineEdit *>(), nullptr) << "no other cell is being edited";
    EXPECT_EQ(table.currentIndex(), cell);
}
