// The Fonts window as a user meets it: it shows the family that draws the selected text (a text
// in Helvetica shows the installed family standing in for it, not the list's first entry), and
// a family picked in its list is stored under the name the rest of the document uses, without
// the foundry the font database adds to tell families apart. Judged on the panel's controls and
// on the saved record's font name.
#include "CFTText.h"
#include "CommandsTestSupport.h"
#include "FormatPanels.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>

using namespace lw;
using namespace commandstest;

namespace {

class FontsWindowTest : public CommandsFixture
{
protected:
    CFTText *textIn(const QString &family)
    {
        auto *t = new CFTText(20, 40, 200, 30, &doc()->mDefComponentText, false);
        QFont font(family);
        font.setPointSizeF(12.0);
        t->SetAttributedString(
            AttributedString(QStringLiteral("Some words"), {{TextAttribute::Font, font}}));
        doc()->AddObject(t, 0, false, false);
        return t;
    }
    // The family list of the panel (its first list view).
    QListView *familyList(QFontDialog *panel) const
    {
        const QList<QListView *> lists = panel->findChildren<QListView *>();
        return lists.isEmpty() ? nullptr : lists.front();
    }
};

} // namespace

TEST_F(FontsWindowTest, ShowsTheFamilyThatDrawsTheTextAndStoresAChosenFamilyWithoutItsFoundry)
{
    CFTText *text = textIn(QStringLiteral("Helvetica"));
    selectOnly({text});
    window->selectionChanged();
    choose(QStringLiteral("orderFrontFontPanel:"));
    QFontDialog *panel = FormatPanels::shared().fontPanel();
    ASSERT_TRUE(panel->isVisible());
    const QString drawing = QFontInfo(QFont(QStringLiteral("Helvetica"))).family();
    EXPECT_EQ(panel->currentFont().family(), drawing);
    QListView *families = familyList(panel);
    ASSERT_NE(families, nullptr);
    EXPECT_EQ(families->currentIndex().data().toString(), drawing)
        << "the list shows " << families->currentIndex().data().toString().toStdString();

    // A family the database names with its foundry, picked in the list.
    QString withFoundry;
    for (const QString &family : QFontDatabase::families()) {
        if (family.endsWith(QLatin1Char(']')) && family.contains(QLatin1String(" ["))) {
            withFoundry = family;
            break;
        }
    }
    if (withFoundry.isEmpty()) {
        panel->hide();
        GTEST_SKIP() << "no family of two foundries is installed";
    }
    const QModelIndexList rows = families->model()->match(
        families->model()->index(0, 0), Qt::DisplayRole, withFoundry, 1, Qt::MatchExactly);
    ASSERT_FALSE(rows.isEmpty());
    families->setCurrentIndex(rows.front());
    endStep();
    const QString stored = text->GetFont(nullptr).value_or(QFont()).family();
    EXPECT_EQ(stored, withFoundry.left(withFoundry.lastIndexOf(QLatin1String(" ["))));
    EXPECT_FALSE(stored.contains(QLatin1Char('[')));
    panel->hide();
}
