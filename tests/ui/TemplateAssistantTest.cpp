// The new-document assistant as a user meets it: the template matrix's columns following its
// width, its cells and side switch (pixels probed), the browser's categories and remembered
// choices, Choose on both sides, Cancel and the close box, and Save as Template landing in
// "My Templates". Documents go to hooks instead of windows; no modal loop runs.
#include "MouseGestures.h"
#include "ZipPackage.h"
#include "ApplicationDelegate.h"
#include "ApplicationServices.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAAssistantController.h"
#include "CAAssistantDesingController.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CATemplateFormat.h"
#include "CATemplateView.h"
#include "CCEnvironment.h"
#include "DocumentPrompts.h"
#include "PersonFieldAccess.h"
#include "PropertyList.h"
#include "RecentDocuments.h"
#include "TemplateCatalog.h"
#include "TemplateDocument.h"
#include "CALayoutController.h"
#include "CALayoutControllerWithPreview.h"
#include "CASheetController.h"
#include "LayoutChooser.h"
#include "LayoutEditorPane.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace lw;

namespace {

QString resources()
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../resources")).absolutePath();
}

QString shipped(const QString &name)
{
    return resources() + QStringLiteral("/templates/") + name + QStringLiteral(".vmtp");
}

// Removes what the assistant remembers between showings. UserDefaults::shared() lasts as long as
// the process, so without this a test would start on the side, category or cell that an earlier
// one picked.
void clearAssistantDefaults()
{
    for (const char *key : {"RecentDesignView", "VMRecentDesignCategory", "CurrentDesignRow",
                            "CurrentDesignColumn", "VMAssistantDialogPosition"}) {
        UserDefaults::shared().remove(QLatin1String(key));
    }
}

// The person handed to new documents. The last name is what a test looks for afterwards to see
// that the sender really reached the document.
Person sender()
{
    Person person(QStringLiteral("assistant-test-sender"));
    setStringForPersonCategory(&person, QStringLiteral("Zabriskie"), addressTypeWork,
                               textCategoryLastName);
    setStringForPersonCategory(&person, QStringLiteral("Duluth"), addressTypeWork,
                               textCategoryCity);
    return person;
}

// Stands in for the dialogs, so that no test waits for a user. The save question is answered with
// the path the test has put in savePath, while the folder and name offered are kept for checking;
// error messages are collected in order.
class SavePrompts : public DocumentPrompts
{
public:
    QString savePath;
    QString askedDirectory;
    QString suggested;
    QStringList errors;
    SaveChangesAnswer askSaveChanges(QWidget *, const QString &) override
    {
        // Changed documents can be closed without a question and without writing a file.
        return SaveChangesAnswer::DontSave;
    }
    QString askSavePath(QWidget *, const QString &directory, const QString &name) override
    {
        askedDirectory = directory;
        suggested = name;
        return savePath;
    }
    QStringList askOpenPaths(QWidget *, const QString &) override { return {}; }
    void showError(QWidget *, const QString &message, const QString &) override
    {
        errors << message;
    }
    bool askRevert(QWidget *, const QString &) override { return false; }
    bool askOverwriteChangedFile(QWidget *, const QString &) override { return false; }
    bool askOpenAutosaved() override { return false; }
};

class TemplateMatrixTest : public testing::Test
{
protected:
    void SetUp() override
    {
        clearAssistantDefaults();
        // Without a frame and a vertical scroll bar the viewport is as wide as the widget, so the
        // widths given to resize() are the widths the column rule works with.
        matrix.setFrameShape(QFrame::NoFrame);
        matrix.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        matrix.resize(524, 420);
        matrix.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&matrix));
    }

    // Turns a point measured from a cell's top left corner into viewport coordinates. Clicks and
    // pixel probes both go through it, so they hit the same spot.
    QPoint at(int index, const QPointF &inCell)
    {
        return (matrix.viewportRect(index).topLeft() + inCell).toPoint();
    }
    // Grabs the viewport anew at each call, so two calls around a click show what the click
    // changed.
    QRgb pixel(int index, const QPointF &inCell)
    {
        return matrix.viewport()->grab().toImage().pixel(at(index, inCell));
    }

    CATemplateView matrix;
};

} // namespace

// The count depends on the columns there were before, so the steps of a case must run in order,
// and the matrix is carried from case to case. With columns of 175, a new one needs about 58 free
// and the last one is kept while about 117 of it shows: 690 leaves 165 beyond three columns and
// keeps four. A width of 100 is below even that, yet one column stays.
TEST_F(TemplateMatrixTest, ColumnsFollowTheWidthAThirdToAddTwoThirdsToKeep)
{
    const struct {
        const char *name;
        std::vector<std::pair<int, int>> steps; // width, columns after it
    } cases[] = {
        // 600 - 3 * 175 = 75 exceeds a third of 175; 580 leaves 55, not two thirds.
        {"widen then narrow", {{524, 3}, {600, 4}, {580, 3}, {360, 2}, {100, 1}}},
        // 55 free is not a third of a column; 700 fits four whole ones; 1000 leaves 125.
        {"widen in steps", {{524, 3}, {580, 3}, {700, 4}, {1000, 6}}},
        // Narrowing never adds a column: 530 from 700 leaves 5 of four columns' room.
        {"narrow keeps at most the count", {{700, 4}, {690, 4}, {530, 3}}},
    };
    for (const auto &c : cases) {
        for (const auto &[width, columns] : c.steps) {
            matrix.resize(width, 420);
            // Lets pending layout events run before the column count is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(matrix.columns(), columns) << c.name << " at " << width;
        }
    }
}

TEST_F(TemplateMatrixTest, SevenTemplatesInThreeColumnsFillRowsOfThreeThreeAndOne)
{
    matrix.resize(524, 420);
    QCoreApplication::processEvents();
    QStringList paths;
    for (int i = 0; i < 7; ++i) {
        // The same file is listed seven times on purpose: duplicates are not merged, each gets its
        // own cell.
        paths << shipped(QStringLiteral("Classic Return Address"));
    }
    matrix.changeTemplateCategory(paths);
    ASSERT_EQ(matrix.columns(), 3);
    EXPECT_EQ(matrix.numberOfTemplates(), 7);
    EXPECT_EQ(matrix.layout().rows(), 3);
    // Cells fill row by row, so index 6 in three columns is row 6 / 3 = 2, column 6 % 3 = 0.
    EXPECT_EQ(matrix.layout().cellOf(6), (CatalogGridLayout::Cell{2, 0}));
    EXPECT_EQ(matrix.caption(6), QStringLiteral("Classic Return Address"));
    // The selected cell is remembered; the empty cells of the last row select nothing and
    // store nothing.
    matrix.setSelectedIndexes({5});
    // Row 2, column 2 would be index 8, past the last template at 6. The place is asked from the
    // grid, which knows cells that hold no template.
    QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {},
                      (matrix.layout().cellRect(2, 2).center()).toPoint());
    EXPECT_EQ(matrix.selectedIndexes(), std::vector<int>{5});
    // Index 5 is stored as row 1 and column 2, since 1 * 3 + 2 = 5; the click on the empty cell
    // has left both values alone.
    EXPECT_EQ(UserDefaults::shared().integer(CATemplateView::kCurrentRowKey), 1);
    EXPECT_EQ(UserDefaults::shared().integer(CATemplateView::kCurrentColumnKey), 2);
    matrix.clearMatrix();
    EXPECT_EQ(matrix.numberOfTemplates(), 0);
    // Once the matrix is cleared the path is empty rather than that of the template selected
    // before.
    EXPECT_TRUE(matrix.selectedTemplatePath().isEmpty());
}

TEST_F(TemplateMatrixTest, TheSelectedTwoSidedTemplateFlipsWithItsSideSwitch)
{
    // The one-sided template comes first as the counterpart: the same clicks are made on it at the
    // end and must not flip it.
    matrix.changeTemplateCategory({shipped(QStringLiteral("Classic Return Address")),
                                   shipped(QStringLiteral("Greeting Postcard"))});
    ASSERT_FALSE(matrix.isDoubleSided(0));
    ASSERT_TRUE(matrix.isDoubleSided(1));
    // The rectangle is measured from the cell's corner, like the points given to at(), so its
    // centre can be used on cell 0 as well.
    const QRectF icon = matrix.sideSwitchRect(1);
    ASSERT_FALSE(icon.isEmpty());
    // The picture's middle: the front's sand background, the back's white paper.
    const QPointF middle = matrix.imageRect(1).center() + QPointF(0, -30);
    const QRgb front = pixel(1, middle);

    // Not selected: no switch, and a click there only selects the cell.
    const QRgb beforeSelection = pixel(1, icon.center());
    QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {}, at(1, icon.center()));
    EXPECT_EQ(matrix.selectedIndexes(), std::vector<int>{1});
    EXPECT_TRUE(matrix.isFrontSide(1));
    EXPECT_NE(pixel(1, icon.center()), beforeSelection) << "the switch is drawn once selected";
    EXPECT_EQ(UserDefaults::shared().integer(CATemplateView::kCurrentRowKey), 0);
    EXPECT_EQ(UserDefaults::shared().integer(CATemplateView::kCurrentColumnKey), 1);

    // The same click as before, but the cell is now selected, so this time it reaches the switch
    // and turns the template to its back.
    QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {}, at(1, icon.center()));
    EXPECT_FALSE(matrix.isFrontSide(1));
    EXPECT_NE(pixel(1, middle), front);
    QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {}, at(1, icon.center()));
    EXPECT_TRUE(matrix.isFrontSide(1));
    // Comparing with the first sample shows that the front itself is drawn again, not just that
    // the flag went back.
    EXPECT_EQ(pixel(1, middle), front);

    // A one-sided template has no switch: the click at its place selects.
    QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {}, at(0, icon.center()));
    EXPECT_EQ(matrix.selectedIndexes(), std::vector<int>{0});
    // A second click on the now selected cell, which is what would flip a two-sided template.
    QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {}, at(0, icon.center()));
    EXPECT_TRUE(matrix.isFrontSide(0));
}

namespace {

// Runs the assistant on the shipped catalog with its surroundings replaced: finished documents are
// collected in shown, dialogs go to prompts, and hasDocuments says whether the application has a
// document open. A test may change hasDocuments at any time, because the hook reads the member
// when it is called.
class AssistantTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationServices::install();
        DocumentPrompts::setShared(&prompts);
        // Done before the assistant is made, so that it finds no remembered choices.
        clearAssistantDefaults();
        catalog = std::make_unique<TemplateCatalog>(
            resources() + QStringLiteral("/TemplateCategories.xml"),
            resources() + QStringLiteral("/Templates.txt"), resources() + QStringLiteral("/templates"),
            CCEnvironment::userTemplatesPath());
        // The assistant is given the catalog by reference. The catalog is therefore made first,
        // and TearDown() lets the assistant go while the catalog still exists.
        assistant = std::make_unique<CAAssistantController>(*catalog);
        CAAssistantController::Hooks hooks;
        hooks.showDocument = [this](std::unique_ptr<CADocument> document) {
            // The document is moved into the list, so it lives until the test ends and can be
            // examined after the assistant has closed.
            shown.push_back(std::move(document));
            return true;
        };
        hooks.hasDocuments = [this] { return hasDocuments; };
        hooks.defaultSender = [] { return std::optional<Person>(sender()); };
        assistant->setHooks(std::move(hooks));
    }
    void TearDown() override
    {
        // The assistant goes first, while prompts is still installed. The shared pointer is then
        // taken back because prompts is a member that dies with the test, and the defaults are
        // cleared last to catch anything written on the way out.
        assistant.reset();
        DocumentPrompts::setShared(nullptr);
        clearAssistantDefaults();
    }

    SavePrompts prompts;
    std::unique_ptr<TemplateCatalog> catalog;
    std::unique_ptr<CAAssistantController> assistant;
    std::vector<std::unique_ptr<CADocument>> shown;
    bool hasDocuments = false;
};

} // namespace

TEST_F(AssistantTest, FirstShowingOffersReturnAddressDesignsAndChoosingOneFillsTheSender)
{
    assistant->showDialog();
    ASSERT_TRUE(assistant->isVisible());
    EXPECT_EQ(assistant->viewIndex(), 0);
    CAAssistantDesingController *design = assistant->designController();
    EXPECT_EQ(design->selectedCategory(), QStringLiteral("Labels_Return_Address"));
    EXPECT_EQ(UserDefaults::shared().string(QStringLiteral("VMRecentDesignCategory")),
              QStringLiteral("Labels_Return_Address"));
    CATemplateView *matrix = design->matrix();
    ASSERT_EQ(matrix->numberOfTemplates(), 4);
    EXPECT_EQ(matrix->caption(0), QStringLiteral("Classic Return Address"));
    // One template is always selected; Choose waits for one.
    EXPECT_EQ(matrix->selectedIndexes(), std::vector<int>{0});
    EXPECT_TRUE(assistant->chooseButton()->isEnabled());
    // The first template is selected by default, but that is not a choice of the user, so no row
    // is stored for it.
    EXPECT_FALSE(UserDefaults::shared().contains(CATemplateView::kCurrentRowKey));
    // An empty list leaves nothing to select and must switch Choose off. Selecting the category
    // again afterwards, although it has not changed, brings its four templates back.
    matrix->changeTemplateCategory({});
    EXPECT_FALSE(assistant->chooseButton()->isEnabled());
    design->selectCategoryWithName(QStringLiteral("Labels_Return_Address"));
    ASSERT_EQ(matrix->numberOfTemplates(), 4);

    // A double click is Choose.
    lwtest::doubleClick(matrix->viewport(), Qt::LeftButton, {},
                       matrix->viewportRect(1).center().toPoint());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(assistant->isVisible());
    CADocument &document = *shown.front();
    // A document made from a template has no path of its own, so it does not pass for the template
    // file it came from.
    EXPECT_TRUE(document.filePath().isEmpty());
    EXPECT_EQ(document.layoutFromDocument()->ID(), QStringLiteral("5167"));
    ASSERT_TRUE(document.currentPerson(false));
    // The last name comes from the defaultSender hook, which shows that choosing a design fills in
    // the person as well as the layout.
    EXPECT_EQ(stringForPersonCategory(document.currentPerson(false), addressTypeWork,
                                      textCategoryLastName, true),
              QStringLiteral("Zabriskie"));
    // Leaving empties the matrix; the next showing comes back to the design.
    EXPECT_EQ(matrix->numberOfTemplates(), 0);
    EXPECT_TRUE(UserDefaults::shared().contains(QStringLiteral("VMAssistantDialogPosition")));
    assistant->showDialog();
    EXPECT_EQ(matrix->numberOfTemplates(), 4);
    // The double click was on cell 1, and that choice outlives the emptied matrix: the next
    // showing selects 1, not the default 0.
    EXPECT_EQ(matrix->selectedIndexes(), std::vector<int>{1});
}

TEST_F(AssistantTest, TheLayoutSideMakesBlankDocumentsAndIsRemembered)
{
    assistant->showDialog();
    // Side 2 holds the envelope layouts. The choice is stored at once, not when the window closes.
    assistant->selectLabelType(2);
    EXPECT_EQ(UserDefaults::shared().integer(QStringLiteral("RecentDesignView")), 2);
    ASSERT_TRUE(assistant->chooser());
    EXPECT_EQ(assistant->chooser()->docType(), documentTypeEnvelope);
    // Choose follows the chooser's selection in both directions: enabled with a format selected,
    // disabled without one.
    EXPECT_EQ(assistant->chooseButton()->isEnabled(),
              assistant->chooser()->getSelectedFormat() != nullptr);

    // With a document open the close box only hides the window.
    hasDocuments = true;
    // The same close() is called twice in this test, and only hasDocuments differs: with a
    // document open nothing is made, without one a blank envelope is.
    assistant->window()->close();
    EXPECT_FALSE(assistant->isVisible());
    EXPECT_TRUE(shown.empty());

    // The envelope side comes back; closing with no document open makes a blank envelope.
    hasDocuments = false;
    assistant->showDialog();
    EXPECT_EQ(assistant->viewIndex(), 2);
    assistant->window()->close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->documentType(), std::optional<int>(documentTypeEnvelope));
    EXPECT_TRUE(shown.front()->filePath().isEmpty());
    // A new document starts with an empty undo history: setting up its layout must not appear as a
    // step the user could take back.
    EXPECT_FALSE(shown.front()->undoManager().canUndo());
}

TEST_F(AssistantTest, ATemplateSavedFromTheWindowIsListedInMyTemplates)
{
    const QString folder = CCEnvironment::userTemplatesPath();
    // Templates left by an earlier run would be listed too, and the count of one below would be
    // wrong.
    QDir(folder).removeRecursively();
    QString error;
    std::unique_ptr<CADocument> document =
        TemplateDocument::create(shipped(QStringLiteral("Hello Badge")), sender(), &error);
    ASSERT_TRUE(document) << error.toStdString();
    // The window gets a plain pointer; the document stays owned by this test.
    auto window = std::make_unique<CAMainWindowController>(document.get());
    // The name is given without an extension, as a user would type it. The file is expected under
    // the same name with ".vmtp" added.
    prompts.savePath = QDir(folder).filePath(QStringLiteral("Party Badge"));
    ASSERT_TRUE(window->saveDocumentAsTemplate()) << prompts.errors.join('\n').toStdString();
    // The panel opened in the user's templates folder, suggesting the template extension.
    EXPECT_EQ(prompts.askedDirectory, folder);
    EXPECT_TRUE(prompts.suggested.endsWith(QLatin1String(".vmtp")));
    const QString saved = QDir(folder).filePath(QStringLiteral("Party Badge.vmtp"));
    EXPECT_TRUE(ZipPackage::looksLikeZip(saved));
    EXPECT_EQ(document->filePath(), saved);

    // Given a category, showDialog() opens on it instead of the remembered one, so the new
    // template is listed without any click in the outline.
    assistant->showDialog(TemplateCatalog::kMyTemplatesID);
    CATemplateView *matrix = assistant->designController()->matrix();
    ASSERT_EQ(matrix->numberOfTemplates(), 1);
    EXPECT_EQ(matrix->caption(0), QStringLiteral("Party Badge"));
    matrix->setSelectedIndexes({0});
    assistant->buttonChoose();
    ASSERT_EQ(shown.size(), 1u);
    // The layout number has made the whole way from the shipped badge through the saved template
    // into a new document.
    EXPECT_EQ(shown.front()->layoutFromDocument()->ID(), QStringLiteral("5395"));
    // The window refers to the document by pointer, so it is taken down while the document still
    // exists.
    window.reset();
}

TEST_F(AssistantTest, TheStartingSettingZeroShowsTheAssistantInsteadOfAWindow)
{
    CADocumentController controller;
    auto delegate = std::make_unique<ApplicationDelegate>(controller);
    installAssistant(*delegate);
    // One wizard is shared by the whole process. The delegates made below each install themselves
    // on it in turn.
    CAAssistantController &wizard = CAAssistantController::sharedWizard();
    // Setting 0 shows the assistant and launch() reports no window; setting 1 opens one window and
    // leaves the assistant hidden.
    const struct {
        int starting;
        bool assistant;
    } cases[] = {{0, true}, {1, false}};
    for (const auto &c : cases) {
        CAEnvironment::setStartingDocument(c.starting);
        // A controller and a delegate of its own for each case, so that windows opened in one
        // round are not counted in the next.
        CADocumentController fresh;
        ApplicationDelegate launching(fresh);
        installAssistant(launching);
        const int windows = launching.launch({});
        EXPECT_EQ(wizard.isVisible(), c.assistant) << c.starting;
        EXPECT_EQ(windows, c.assistant ? 0 : 1) << c.starting;
        if (wizard.isVisible()) {
            // Choosing the selected design opens its document in a window.
            wizard.buttonChoose();
            EXPECT_FALSE(wizard.isVisible());
            ASSERT_EQ(launching.windows().size(), 1);
            EXPECT_TRUE(launching.windows().first()->document()->filePath().isEmpty());
        }
        for (CAMainWindowController *window : launching.windows()) {
            // The windows are deleted here, while the controller and delegate they were opened
            // with still exist.
            delete window;
        }
        // The wizard outlives this round's delegate. Its hooks are emptied first, so that it
        // cannot call into a delegate that is gone.
        wizard.setHooks({});
    }
    // "runAssistant:" is the application's once the assistant is installed.
    installAssistant(*delegate);
    EXPECT_TRUE(delegate->respondsToAction(QStringLiteral("runAssistant:")));
    delegate->performAction(QStringLiteral("runAssistant:"), nullptr);
    EXPECT_TRUE(wizard.isVisible());
    wizard.cancel();
    wizard.setHooks({});
    // This key is not among those clearAssistantDefaults() removes, so it is taken out here to
    // keep it from later tests.
    UserDefaults::shared().remove(QStringLiteral("FTStartingDocument"));
}

TEST_F(AssistantTest, AnUnreadableTemplateIsReportedAndTheAssistantStays)
{
    const QString folder = CCEnvironment::userTemplatesPath();
    QDir(folder).removeRecursively();
    // The template is a folder here, not a zip file. It is enough to be listed in the category,
    // but its record below cannot be read.
    QDir().mkpath(folder + QStringLiteral("/Broken.vmtp"));
    QFile record(folder + QStringLiteral("/Broken.vmtp/doc.thread"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The property list breaks off after a key, with its tags left open, so the parser must fail
    // on it.
    record.write("<plist><dict><key>Document Type</key>");
    record.close();

    assistant->showDialog(TemplateCatalog::kMyTemplatesID);
    ASSERT_EQ(assistant->designController()->matrix()->numberOfTemplates(), 1);
    assistant->buttonChoose();
    // No half-made document is handed over: the failure is reported once, with the template's name
    // in the message.
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().contains(QLatin1String("Broken")));
    // No document is open: the assistant is shown again instead of nothing.
    EXPECT_TRUE(assistant->isVisible());
    // With a document open it stays hidden.
    hasDocuments = true;
    // The same failure again, with the other answer from the hook. The assistant was visible
    // before this call, so being hidden now is the effect of the open document.
    assistant->buttonChoose();
    EXPECT_FALSE(assistant->isVisible());
    QDir(folder).removeRecursively();
}

TEST_F(AssistantTest, TheCategoryOutlineSelectsRefillsAndCollapses)
{
    // A design controller of its own, without the assistant's window around it, so that the state
    // before the first showing can be tried directly.
    CAAssistantDesingController design(*catalog);
    CATemplateView *matrix = design.matrix();
    // Before the first showing nothing is selected.
    design.selectCategoryWithName(QStringLiteral("Envelopes"));
    EXPECT_TRUE(design.selectedCategory().isEmpty());
    // From here on selections are carried out; the same call above had no effect.
    design.setFirst(false);

    const struct {
        const char *asked;
        const char *selected;
        int templates;
    } cases[] = {
        {"Envelopes", "Envelopes", 3},
        {"Labels", "Labels", 11}, // the union of its four sub-categories
        {"No such category", "All", 16},
        {"Labels_CD", "Labels_CD", 2},
    };
    // Each row checks three things together: the category selected, the number of templates and
    // the category remembered. An unknown name falls back to "All", and "All" is stored, not the
    // name that was asked for. The last row leaves a sub-category of "Labels" selected, which the
    // collapse below needs.
    for (const auto &c : cases) {
        design.selectCategoryWithName(QLatin1String(c.asked));
        EXPECT_EQ(design.selectedCategory(), QLatin1String(c.selected)) << c.asked;
        EXPECT_EQ(matrix->numberOfTemplates(), c.templates) << c.asked;
        EXPECT_EQ(UserDefaults::shared().string(CAAssistantDesingController::kRecentCategoryKey),
                  QLatin1String(c.selected));
    }
    // The category already selected is filled again.
    matrix->clearMatrix();
    // The outline's selection does not change here, so the matrix would stay empty if filling
    // depended on a change alone.
    design.selectCategoryWithName(QStringLiteral("Labels_CD"));
    EXPECT_EQ(matrix->numberOfTemplates(), 2);
    // Collapsing the parent of the selected category selects the parent.
    QTreeWidgetItem *labels = design.outline()->findItems(QStringLiteral("Labels"), Qt::MatchExactly).value(0);
    ASSERT_NE(labels, nullptr);
    // Collapsing hides the selected sub-category. The selection moves up to "Labels" and the
    // matrix refills from 2 to 11 templates, so the selected entry stays in sight.
    labels->setExpanded(false);
    EXPECT_EQ(design.selectedCategory(), QStringLiteral("Labels"));
    EXPECT_EQ(matrix->numberOfTemplates(), 11);
}

TEST_F(AssistantTest, TheTemplatesStayInSightAfterARunOnTheLayoutSide)
{
    // One run on the envelope layouts only: the design side is never shown.
    assistant->showDialog();
    assistant->selectLabelType(2);
    // With a document open, cancelling just closes the assistant and makes no blank document.
    hasDocuments = true;
    assistant->cancel();
    // A new controller stands for the next start of the program: the object is new, while the
    // choices stored in the shared defaults remain, here side 2.
    assistant = std::make_unique<CAAssistantController>(*catalog);
    assistant->showDialog();
    ASSERT_EQ(assistant->viewIndex(), 2);
    assistant->cancel();

    // The next run: back on the design side, the templates have their room.
    assistant = std::make_unique<CAAssistantController>(*catalog);
    assistant->showDialog();
    // The design side is laid out for the first time here, after a whole run in which it was
    // hidden.
    assistant->selectLabelType(0);
    QCoreApplication::processEvents();
    CATemplateView *matrix = assistant->designController()->matrix();
    // At least one whole cell has to be visible; a matrix that is filled but has no width would
    // look empty to the user.
    EXPECT_GE(matrix->width(), int(CATemplateView::kCellWidth));
    EXPECT_GT(matrix->numberOfTemplates(), 0);
    assistant->cancel();

    // A split left by an earlier version with the templates closed is not taken.
    PropertyList closed = PropertyList::dictionary();
    closed.insert(QStringLiteral("split_left_part"), PropertyList::real(220));
    // Taken as stored, this split would give the templates a width of 0 and all the room to the
    // outline.
    closed.insert(QStringLiteral("split_right_part"), PropertyList::real(0));
    UserDefaults::shared().setObject(CAAssistantDesingController::kSplitKey, closed);
    assistant = std::make_unique<CAAssistantController>(*catalog);
    assistant->showDialog();
    QCoreApplication::processEvents();
    EXPECT_GE(assistant->designController()->matrix()->width(), int(CATemplateView::kCellWidth));
}

TEST_F(AssistantTest, TheOpenPopUpTellsNamesakesApartByTheirFolder)
{
    QTemporaryDir dir;
    const QString older = dir.filePath(QStringLiteral("2023/letter.lwdoc"));
    const QString newer = dir.filePath(QStringLiteral("2024/letter.lwdoc"));
    const QString other = dir.filePath(QStringLiteral("2024/R&D.lwdoc"));
    for (const QString &path : {older, newer, other}) {
        // Makes each document as an empty folder, so that the paths exist when they are added to
        // the list.
        QDir().mkpath(path);
        RecentDocuments::shared().add(path);
    }
    assistant->showDialog();
    // Within this test the name stands for the menu's texts and hides the fixture's list of
    // documents.
    QStringList shown;
    for (const QAction *item : assistant->recentMenu()->actions()) {
        shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    // The list is shared by the process and these paths vanish with the temporary folder, so they
    // are taken out before the test ends.
    RecentDocuments::shared().clear();
    // The last one added comes first. Namesakes get their folder's name, a name that occurs once
    // stays as it is, and "&" is doubled because a single one in a menu text marks the shortcut
    // letter.
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"R&&D", "letter \u2014 2024", "letter \u2014 2023"}));
}

namespace {

// The editor pane the layout sheet would show: a label standing for it, answering a 60 by
// 30 mm layout on OK.
struct AssistantSizeEditor : LayoutEditorPane {
    // The label is made at the first call and the same one is returned from then on, so a test
    // asks about the very widget the sheet is showing.
    QWidget *view() override
    {
        if (!widget) {
            widget = new QLabel(QStringLiteral("editor"));
        }
        return widget;
    }
    void setFormat(std::shared_ptr<CATemplateFormat> layout, bool createNew) override
    {
        // The layout is shared, not copied, so the sizes set in pressOK() are set on the object
        // that was passed in.
        edited = std::move(layout);
        isNew = createNew;
    }
    std::shared_ptr<CATemplateFormat> getFormat() const override { return edited; }
    // Does what a user does by typing a size and pressing OK. Millimetres become points at 72 /
    // 25.4 each, so 60 by 30 mm is about 170.08 by 85.04. setFormat() must have been called
    // before, since the layout is used without a check.
    void pressOK()
    {
        edited->setWidth(60 * 72 / 25.4f);
        edited->setHeight(30 * 72 / 25.4f);
        onOK(isNew);
    }
    QWidget *widget = nullptr;
    std::shared_ptr<CATemplateFormat> edited;
    bool isNew = false;
};

} // namespace

// The layout side's Create Custom… and Create New… open the layout editor in the assistant;
// Cancel comes back without a layout, OK lists the new one among the custom layouts.
TEST_F(AssistantTest, CreateButtonsOfTheLayoutSideOpenTheEditor)
{
    // Points at the pane made last. The pane itself belongs to whoever called the factory, so the
    // test may use the pointer only while that pane is alive.
    AssistantSizeEditor *editor = nullptr;
    CASheetController::setEditorFactory([&editor](documentType) {
        auto pane = std::make_unique<AssistantSizeEditor>();
        editor = pane.get();
        return pane;
    });
    assistant->showDialog();
    assistant->selectLabelType(1);
    CALayoutController *layouts = assistant->chooser();
    ASSERT_NE(layouts, nullptr);
    ASSERT_TRUE(layouts->isVisible());
    // Counted before anything is made, because the custom list may already hold layouts.
    const int custom = int(layouts->chooser().layouts(LayoutChooser::CustomTab).size());
    // Both buttons go through the same steps. "Create Custom" needs a predefined layout selected
    // to start from, while "Create New" is pressed on the custom tab.
    for (const char *name : {"Create Custom", "Create New"}) {
        SCOPED_TRACE(name);
        if (QString::fromLatin1(name) == QLatin1String("Create Custom")) {
            layouts->tabView()->setCurrentIndex(int(LayoutChooser::PredefinedTab));
            layouts->chooser().selectRow(LayoutChooser::PredefinedTab, 0);
        } else {
            layouts->tabView()->setCurrentIndex(int(LayoutChooser::CustomTab));
        }
        QPushButton *create = layouts->button(QString::fromLatin1(name));
        ASSERT_NE(create, nullptr);
        ASSERT_TRUE(create->isEnabled());
        QTest::mouseClick(create, Qt::LeftButton);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->view()->isVisible());
        EXPECT_FALSE(layouts->isVisible());
        // Opened once and cancelled: the chooser returns, and the count after the loop shows that
        // nothing was added by it.
        editor->onCancel();
        EXPECT_TRUE(layouts->isVisible());
        // Opened again after the cancel, so the editor must be able to come up more than once.
        QTest::mouseClick(create, Qt::LeftButton);
        ASSERT_NE(editor->edited, nullptr);
        editor->pressOK();
        EXPECT_TRUE(layouts->isVisible());
        // The new layout is shown selected among the custom ones, and Choose can use it.
        EXPECT_EQ(layouts->tabView()->currentIndex(), int(LayoutChooser::CustomTab));
        ASSERT_NE(layouts->getSelectedFormat(), nullptr);
        // Widths are kept as float, so the comparison allows a hundredth of a point.
        EXPECT_NEAR(layouts->getSelectedFormat()->getWidth(), 60 * 72 / 25.4, 0.01);
        EXPECT_TRUE(assistant->isChooseEnabled());
    }
    // Two rounds with one OK each make two new layouts; the two cancelled openings add none.
    EXPECT_EQ(int(layouts->chooser().layouts(LayoutChooser::CustomTab).size()), custom + 2);
    // The factory refers to the local variable editor, so it must not stay installed after this
    // test returns.
    CASheetController::setEditorFactory(nullptr);
}

// A size made with Create Custom… and used with Choose is the recent layout the assistant
// starts on next time: it leads the Recently Used list, and Choose makes the same label again.
TEST_F(AssistantTest, ACustomSizeUsedOnceIsReusedFromTheRecentLayouts)
{
    AssistantSizeEditor *editor = nullptr;
    CASheetController::setEditorFactory([&editor](documentType) {
        auto pane = std::make_unique<AssistantSizeEditor>();
        editor = pane.get();
        return pane;
    });
    // Checks the size in the finished document rather than in the layout, in points and within a
    // hundredth. A document without its core counts as not matching.
    const auto isSixtyByThirty = [](const CADocument &document) {
        const CFTCoreDoc *core = document.ftDocument();
        return core && std::abs(core->GetLabelSizeX() - 60 * 72 / 25.4) < 0.01 &&
               std::abs(core->GetLabelSizeY() - 30 * 72 / 25.4) < 0.01;
    };
    assistant->showDialog();
    assistant->selectLabelType(1);
    CALayoutController *layouts = assistant->chooser();
    ASSERT_NE(layouts, nullptr);
    layouts->tabView()->setCurrentIndex(int(LayoutChooser::PredefinedTab));
    layouts->chooser().selectRow(LayoutChooser::PredefinedTab, 0);
    QTest::mouseClick(layouts->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->edited, nullptr);
    // The name is what tells this layout from others of the same size when it turns up in the
    // recent list.
    editor->edited->setDescription(QStringLiteral("Sixty by Thirty"));
    editor->pressOK();
    QTest::mouseClick(assistant->chooseButton(), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(isSixtyByThirty(*shown.back()));

    // Next time: the recent layout is listed first and selected.
    hasDocuments = true;
    assistant->showDialog();
    assistant->selectLabelType(1);
    // The chooser is asked for again after the new showing rather than trusting the pointer from
    // the first one.
    layouts = assistant->chooser();
    const LayoutList recent = layouts->chooser().layouts(LayoutChooser::RecentTab);
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first()->Description(), QStringLiteral("Sixty by Thirty"));
    EXPECT_NEAR(recent.first()->getWidth(), 60 * 72 / 25.4, 0.01);
    // Nothing has been clicked in the list since the window opened, so the selection comes from
    // the recent layout alone and Choose can be pressed straight away.
    ASSERT_NE(layouts->getSelectedFormat(), nullptr);
    EXPECT_EQ(layouts->getSelectedFormat()->Description(), QStringLiteral("Sixty by Thirty"));
    QTest::mouseClick(assistant->chooseButton(), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(isSixtyByThirty(*shown.back()));
    CASheetController::setEditorFactory(nullptr);
    // Recent layouts are kept in the shared defaults under a key of their own, which the fixture
    // does not clear.
    UserDefaults::shared().remove(CATemplateFormat::recentPrefKey(documentTypeLabel));
}

// The keyboard in the assistant: Escape in the layout editor shown by Create Custom… goes back
// to the chooser (the assistant stays), Escape on the chooser is the assistant's Cancel. While
// the editor is shown only its own Cancel and OK show; the assistant's come back after.
TEST_F(AssistantTest, EscapeGoesBackOneLevelAndOnlyTheEditorsButtonsShowInIt)
{
    CASheetController::setEditorFactory(nullptr); // the program's own editor
    // With a document open, Cancel simply closes the assistant; otherwise a blank document could
    // be made and the last check would fail.
    hasDocuments = true;
    assistant->showDialog();
    assistant->window()->activateWindow();
    // Key presses go to the focus widget, and there is one only while a window of the application
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(assistant->window()));
    assistant->selectLabelType(1);
    CALayoutController *layouts = assistant->chooser();
    ASSERT_NE(layouts, nullptr);
    layouts->tabView()->setCurrentIndex(int(LayoutChooser::PredefinedTab));
    layouts->chooser().selectRow(LayoutChooser::PredefinedTab, 0);
    // Lists the visible buttons among Cancel, OK and Choose; others, such as the Create buttons,
    // are left out. Sorting makes the result independent of the order in which the buttons were
    // made. A second visible Cancel would show up as "Cancel,Cancel".
    const auto shownButtons = [this] {
        QStringList texts;
        for (QPushButton *button : assistant->window()->findChildren<QPushButton *>()) {
            if (button->isVisible() && (button->text() == QStringLiteral("Cancel") ||
                                        button->text() == QStringLiteral("OK") ||
                                        button->text() == QStringLiteral("Choose"))) {
                texts << button->text();
            }
        }
        texts.sort();
        return texts.join(u',').toStdString();
    };
    EXPECT_EQ(shownButtons(), "Cancel,Choose");

    QTest::mouseClick(layouts->button(QStringLiteral("Create Custom")), Qt::LeftButton);
    ASSERT_FALSE(layouts->isVisible()) << "the editor is shown in the chooser's place";
    EXPECT_EQ(shownButtons(), "Cancel,OK");
    // The key is sent to the widget that has the focus, as the keyboard would do. If the focus had
    // stayed in the hidden chooser, Escape would not test the editor at all.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(assistant->window()->isAncestorOf(focused));
    EXPECT_TRUE(focused->isVisible()) << "the keys go to the editor";
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_TRUE(layouts->isVisible()) << "back to the chooser";
    EXPECT_EQ(shownButtons(), "Cancel,Choose");
    EXPECT_TRUE(shown.empty());

    // Escape on the chooser is Cancel: the window goes, no document is made.
    QTest::keyClick(layouts->tableView(LayoutChooser::PredefinedTab), Qt::Key_Escape);
    EXPECT_FALSE(assistant->isVisible());
    EXPECT_TRUE(shown.empty());
}

// The preview and size line follow the selection: a search that lists nothing shows neither.
TEST_F(AssistantTest, ASearchThatMatchesNothingEmptiesThePreview)
{
    assistant->showDialog();
    assistant->selectLabelType(1);
    // chooser() returns the general layout controller, while the picture and the size line belong
    // to the kind with a preview.
    auto *layouts = dynamic_cast<CALayoutControllerWithPreview *>(assistant->chooser());
    ASSERT_NE(layouts, nullptr);
    layouts->tabView()->setCurrentIndex(int(LayoutChooser::PredefinedTab));
    layouts->searchField()->clear();
    // A search that does match comes first, so that a picture and a size are there and their
    // disappearance afterwards means something.
    QTest::keyClicks(layouts->searchField(), QStringLiteral("5160"));
    QApplication::processEvents();
    ASSERT_NE(layouts->getSelectedFormat(), nullptr);
    EXPECT_FALSE(layouts->imageView()->pixmap().isNull());
    EXPECT_FALSE(layouts->paperSizeText().isEmpty());

    // The letters are added to what is already in the field, making "5160qqq", which no layout
    // matches.
    QTest::keyClicks(layouts->searchField(), QStringLiteral("qqq"));
    QApplication::processEvents();
    EXPECT_EQ(layouts->tableView(LayoutChooser::PredefinedTab)->model()->rowCount(), 0);
    // With no rows left the earlier selection must not linger, or Choose would make a document
    // from a layout the user can no longer see.
    EXPECT_EQ(layouts->getSelectedFormat(), nullptr);
    EXPECT_TRUE(layouts->imageView()->pixmap().isNull());
    EXPECT_TRUE(layouts->paperSizeText().isEmpty()) << layouts->paperSizeText().toStdString();
    EXPECT_FALSE(assistant->isChooseEnabled());
}
