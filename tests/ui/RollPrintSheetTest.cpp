// The print sheet of a label roll: the quality on the "General" tab, the Twin Turbo's label
// source on its own tab, which comes to the front when the user picks such a printer from the
// printer pop-up; the choices made with the keyboard are what Next hands to the print.

#include "CALabelFormat.h"
#include "CAPrintInfo.h"
#include "CAPrintListArray.h"
#include "CAPrintViewController.h"
#include "CATemplateFormat.h"
#include "PrintSheetWindow.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace lw;

namespace {

class RollPrintSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ASSERT_TRUE(dir.isValid());
        lists = std::make_unique<CAPrintListArray>(dir.filePath(QStringLiteral("lists.plist")));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("d.plist")));
        layout = std::make_shared<CATemplateFormat>();
        layout->addLabel(std::make_unique<CALabelFormat>());
        layout->setWidth(252.0f);
        layout->setHeight(79.2f);
        layout->setPageWidth(252.0f);
        layout->setPageHeight(79.2f);
    }

    // The sheet as the print road opens it, over the system's printers.
    void open(const QStringList &printers, const QString &current)
    {
        printInfo.printerName = current;
        PrintSheetServices services;
        services.printLists = lists.get();
        services.defaults = defaults.get();
        services.systemPrinters = printers;
        services.endSheet = [this](int code) { endCodes << code; };
        controller = std::make_unique<CAPrintViewController>(
            QList<CADocument *>{}, printInfo, layout, std::nullopt, -1, 0, PrintSheetVariant::Roll,
            services);
        controller->awakeFromNib();
        window = std::make_unique<PrintSheetWindow>(*controller);
        window->resize(900, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Picks the item of a pop-up by its title with the arrow keys, as a user does.
    static void pickWithKeys(QComboBox *box, const QString &title)
    {
        ASSERT_NE(box, nullptr);
        const int target = box->findText(title);
        ASSERT_GE(target, 0) << title.toStdString();
        box->setFocus();
        while (box->currentIndex() != target) {
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<CAPrintListArray> lists;
    std::unique_ptr<UserDefaults> defaults;
    std::shared_ptr<CATemplateFormat> layout;
    CAPrintInfo printInfo;
    std::unique_ptr<CAPrintViewController> controller;
    std::unique_ptr<PrintSheetWindow> window;
    QList<int> endCodes;
};

} // namespace

TEST_F(RollPrintSheetTest, TwinTurboTabFollowsThePrinterAndKeepsTheChoices)
{
    open({QStringLiteral("LabelWriter 450"), QStringLiteral("DYMO LabelWriter Twin Turbo")},
         QStringLiteral("LabelWriter 450"));
    QTabWidget *tabs = window->printerSettingsTabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Twin Turbo"));
    EXPECT_EQ(tabs->currentIndex(), 0) << "a one-roll printer starts on General";
    QComboBox *quality = window->rollQualityPopUp();
    QComboBox *source = window->rollSourcePopUp();
    ASSERT_NE(quality, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(quality));
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(source));
    EXPECT_TRUE(quality->isVisible());
    EXPECT_FALSE(source->isVisible());
    EXPECT_EQ(quality->currentText(), QStringLiteral("Text"));

    pickWithKeys(quality, QStringLiteral("Graphics"));
    EXPECT_EQ(printInfo.intValue(QStringLiteral("DYMOPrintQuality"), -1), 1);

    // The two-roll printer brings its tab to the front, with the source showing "Auto".
    pickWithKeys(window->printerPopUp(), QStringLiteral("DYMO LabelWriter Twin Turbo"));
    EXPECT_EQ(printInfo.printerName, QStringLiteral("DYMO LabelWriter Twin Turbo"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(source->isVisible());
    EXPECT_EQ(source->currentText(), QStringLiteral("Auto"));
    pickWithKeys(source, QStringLiteral("Right"));
    EXPECT_EQ(printInfo.intValue(QStringLiteral("DYMOLabelSource"), -1), 2);

    // The user may look at General again: the quality picked before is still there.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(0).center());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(quality->currentText(), QStringLiteral("Graphics"));
    // Back to the one-roll printer: General stays in front.
    pickWithKeys(window->printerPopUp(), QStringLiteral("LabelWriter 450"));
    EXPECT_EQ(tabs->currentIndex(), 0);

    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    EXPECT_EQ(endCodes, QList<int>{CAPrintViewController::kReturnPrint});
    EXPECT_EQ(printInfo.intValue(QStringLiteral("DYMOLabelSource"), -1), 2);
    EXPECT_EQ(printInfo.intValue(QStringLiteral("DYMOPrintQuality"), -1), 1);
}

// A sheet opened on a Twin Turbo shows its tab first, and fits a small screen.
TEST_F(RollPrintSheetTest, OpensOnThePrintersTab)
{
    open({QStringLiteral("DYMO LabelWriter Twin Turbo")},
         QStringLiteral("DYMO LabelWriter Twin Turbo"));
    ASSERT_NE(window->printerSettingsTabs(), nullptr);
    EXPECT_EQ(window->printerSettingsTabs()->currentIndex(), 1);
    EXPECT_LE(window->sizeHint().width(), 1280);
    EXPECT_LE(window->sizeHint().height(), 800);
}
