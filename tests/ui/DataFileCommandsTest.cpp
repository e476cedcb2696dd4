// The data-file open panel and the window's data-file commands: the accessory preset from a
// field's options and read back, the panel kept open on a bad column, a barcode fed from the
// file chosen through the properties panel's button, refused files and Update Linked Data
// told through alerts.
#include "Barcode.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "CFTFileField.h"
#include "CFTPicture.h"
#include "CommandsTestSupport.h"
#include "DataFileCommands.h"
#include "DataFilePrompts.h"
#include "InspectorController.h"
#include "ModalPresenter.h"
#include "OpenFilesDataAccessoryViewController.h"
#include "PanelControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

// Runs the data-file commands with both kinds of dialog replaced by recorders. A command asks
// FakePrompts for options, which hands back whatever the test put in answer, and reports trouble
// to FakeAlerts, which keeps the request. Tests write a small file, set the answer, select an
// object and trigger the command, then read the object's data array and the recorded lists. The
// answer has to be in place before the trigger, because it is read during that call. The two panel
// tests work on DataFileOpenPanel itself instead of the fakes.
bool isNotApplicableMarkerDataFileCommands(const QVariant &value)
{
    return keyValueMarker(value) == KeyValueMarker::NotApplicable;
}

// Stands in for the open panel. An answer left null plays the part of Cancel.
class FakePrompts : public DataFilePrompts
{
public:
    FTOpenFileDataOptionsPtr askDataFile(QWidget *, const FTOpenFileDataOptionsPtr &preset) override
    {
        // The preset is kept as the same shared pointer, so a test can check both how often the
        // panel was asked for and which options object it started from.
        presets << preset;
        return answer;
    }
    QList<FTOpenFileDataOptionsPtr> presets;
    FTOpenFileDataOptionsPtr answer;
};

class FakeAlerts : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        // The request is recorded first and done runs before this call returns, so a test can look
        // at the alert as soon as the command comes back.
        alerts << request;
        if (done) {
            done({});
        }
    }
    // Sheets are neither recorded nor finished: their callback is not called.
    void presentSheet(QDialog *, SheetDone) override {}
    QList<AlertRequest> alerts;
};

class DataFileCommandsTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // The fakes are members of the fixture and are registered by address, so TearDown has to
        // take both registrations back before the fixture is destroyed.
        DataFilePrompts::setShared(&prompts);
        ModalPresenter::setCurrent(&alerts);
    }
    void TearDown() override
    {
        DataFilePrompts::setShared(nullptr);
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
    }
    DataFileCommands *commands() const { return window->commandSet<DataFileCommands>(); }
    // Returns a barcode already in the document whose input type is a file. Two of them lie on the
    // same spot, which does not matter because selection here goes by pointer.
    CFTBarCode *fileBarcode()
    {
        auto *b = new CFTBarCode(CFTBarCode::kCode128, 20, 20);
        b->getBarcode()->setInputType(Barcode::InputFile);
        doc()->AddObject(b, 0, false, false);
        return b;
    }
    // Opening with WriteOnly empties an existing file, so writing the same name again replaces the
    // content. The file is flushed and closed when f goes out of scope, before the caller uses the
    // path.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The defaults, column 0 and no delimiter, are what the accessory answers in its single-column
    // state. A column from 1 together with a delimiter picks one column of several.
    static FTOpenFileDataOptionsPtr options(const QString &file, unsigned column = 0,
                                            const QString &delimiter = {})
    {
        return std::make_shared<const FTOpenFileDataOptions>(file, delimiter, column, 4, false);
    }
    // Selecting alone is not enough: the view is told of the change, and the events are processed
    // so that anything queued by it has run before the test goes on.
    void select(CFTComponent *object)
    {
        selectOnly({object});
        window->docView()->selectionChanged();
        QCoreApplication::processEvents();
    }

    FakePrompts prompts;
    FakeAlerts alerts;
    QTemporaryDir dir;
};

} // namespace

TEST_F(DataFileCommandsTest, AccessoryPresetsControlsAndAnswersOptions)
{
    OpenFilesDataAccessoryViewController accessory;
    EXPECT_TRUE(accessory.singleColumnCell()->isChecked());
    EXPECT_EQ(accessory.delimiterBox()->currentText(), QStringLiteral("Comma"));
    EXPECT_EQ(accessory.encodingMenu()->count(), 13);
    EXPECT_EQ(accessory.encodingMenu()->currentIndex(), 1);
    EXPECT_FALSE(accessory.delimiterBox()->isEnabled());
    EXPECT_FALSE(accessory.columnField()->isEnabled());

    const FTOpenFileDataOptionsPtr semicolon = options(QStringLiteral("/x/f.csv"), 2, ";");
    accessory.setOptions(semicolon.get());
    EXPECT_TRUE(accessory.multipleColumnCell()->isChecked());
    EXPECT_TRUE(accessory.delimiterBox()->isEnabled());
    // A semicolon is shown as the character itself, while the default above is shown by its name,
    // "Comma".
    EXPECT_EQ(accessory.delimiterBox()->currentText(), QStringLiteral(";"));
    EXPECT_EQ(accessory.columnField()->text(), QStringLiteral("2"));

    // The stepper and the field show one number.
    accessory.columnStepper()->stepUp();
    EXPECT_EQ(accessory.columnField()->text(), QStringLiteral("3"));
    accessory.delimiterBox()->setCurrentIndex(1); // "Tab"
    accessory.skipFirstRowButton()->setChecked(true);
    FTOpenFileDataOptionsPtr out = accessory.options(QStringLiteral("/x/g.txt"));
    // The box shows a name but the options carry the real character, here a tab.
    EXPECT_EQ(out->delimiter(), QStringLiteral("\t"));
    // The preset column 2 plus one step up.
    EXPECT_EQ(out->column(), 3u);
    EXPECT_TRUE(out->skipFirstRow());

    // Going back to a single column drops the column 3 and the tab that were set above: the answer
    // has column 0 and an empty delimiter.
    accessory.singleColumnCell()->setChecked(true);
    EXPECT_FALSE(accessory.columnStepper()->isEnabled());
    out = accessory.options(QStringLiteral("/x/g.txt"));
    EXPECT_EQ(out->column(), 0u);
    EXPECT_TRUE(out->delimiter().isEmpty());
}

TEST_F(DataFileCommandsTest, PanelStaysOpenOnABadColumn)
{
    const QString csv = write(QStringLiteral("values.csv"), "a,b\n");
    DataFileOpenPanel panel(options(csv, 1, ","));
    // The accessory is a widget inside the dialog, which a native file dialog could not hold.
    EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(panel.isAncestorOf(panel.accessory()));
    panel.selectFile(csv);
    bool accepted = false;
    QObject::connect(&panel, &QDialog::accepted, [&] { accepted = true; });

    // accept() is what Open calls. With an empty column it must return without emitting accepted,
    // and the same panel then takes the corrected value.
    panel.accessory()->columnField()->setText(QString());
    panel.accept();
    EXPECT_FALSE(accepted);
    panel.accessory()->columnField()->setText(QStringLiteral("2"));
    panel.accept();
    EXPECT_TRUE(accepted);
    const FTOpenFileDataOptionsPtr chosen = panel.chosenOptions();
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make the plain strings differ.
    EXPECT_EQ(QFileInfo(chosen->file()).canonicalFilePath(), QFileInfo(csv).canonicalFilePath());
    EXPECT_EQ(chosen->column(), 2u);
    EXPECT_EQ(chosen->delimiter(), QStringLiteral(","));
}

// Typed as a user types: a letter in the column field is refused and said under it, a digit
// puts the note away; an emptied field and Open keep the panel and say why.
TEST_F(DataFileCommandsTest, RefusedColumnIsSaidUnderTheField)
{
    const QString csv = write(QStringLiteral("values.csv"), "a,b\n");
    DataFileOpenPanel panel(options(csv, 1, ","));
    panel.selectFile(csv);
    // isVisible() on the note is true only while the panel itself is on screen, so this test has
    // to show it.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    OpenFilesDataAccessoryViewController *accessory = panel.accessory();
    QLineEdit *column = accessory->columnField();
    ASSERT_TRUE(column->isEnabled());
    EXPECT_FALSE(accessory->columnNote()->isVisible());
    bool accepted = false;
    QObject::connect(&panel, &QDialog::accepted, [&] { accepted = true; });

    column->setFocus();
    // The cursor goes behind the "1", so that the Backspace below removes that digit and leaves
    // the field empty.
    QTest::keyClick(column, Qt::Key_End);
    QTest::keyClicks(column, QStringLiteral("x"));
    EXPECT_EQ(column->text(), QStringLiteral("1"));
    EXPECT_TRUE(accessory->columnNote()->isVisible());
    EXPECT_EQ(accessory->columnNote()->text(), QStringLiteral("The column is a whole number from 1."));
    // Deleting is an accepted edit, so the note goes away even though the field is now empty.
    // Emptiness is only complained about on Open.
    QTest::keyClick(column, Qt::Key_Backspace);
    EXPECT_FALSE(accessory->columnNote()->isVisible());

    panel.accept(); // Open with the field empty
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(accessory->columnNote()->isVisible());
    QTest::keyClicks(column, QStringLiteral("2"));
    EXPECT_FALSE(accessory->columnNote()->isVisible());
    panel.accept();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(panel.chosenOptions()->column(), 2u);
}

TEST_F(DataFileCommandsTest, PanelButtonFeedsTheSelectedBarcode)
{
    InspectorController panel;
    panel.window();
    panel.setMainWindowController(window.get(), &undo());
    panel.changeSheet(QStringLiteral("text"));
    CFTBarCode *barcode = fileBarcode();
    // The second file barcode stays unselected and must come out without data, which shows that
    // only the selection is fed.
    CFTBarCode *other = fileBarcode();
    auto *plain = new CFTBarCode(CFTBarCode::kCode128, 20, 120);
    doc()->AddObject(plain, 0, false, false);
    select(barcode);
    // Several rounds are run because handling one event may queue another, and the button's state
    // is read afterwards.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    // With a barcode selected its own key is applicable, while the file field's key answers the
    // marker.
    EXPECT_FALSE(isNotApplicableMarkerDataFileCommands(window->value(QStringLiteral("openDataFileForBarcode"))));
    EXPECT_TRUE(
        isNotApplicableMarkerDataFileCommands(window->value(QStringLiteral("openDataFileForFileField"))));

    const QString csv = write(QStringLiteral("codes.csv"), "id,code\n1,LW-001\n2,LW-002\n3,LW-003\n");
    // Columns count from 1, so column 2 is "code". The first row is not skipped, so the heading is
    // one of the four expected values.
    prompts.answer = options(csv, 2, ",");
    // Taken before the click. Shared pointers compare by address, so the panel must have been
    // given this very object and not an equal copy.
    const FTOpenFileDataOptionsPtr before = barcode->barcode()->ftOpenFileDataOptions();
    QPushButton *choose = panel.outlets().text.barcodeFileChoose;
    ASSERT_TRUE(choose->isEnabled());
    choose->click();
    ASSERT_EQ(prompts.presets.size(), 1);
    EXPECT_EQ(prompts.presets.first(), before);
    const QStringList expected{QStringLiteral("code"), QStringLiteral("LW-001"),
                               QStringLiteral("LW-002"), QStringLiteral("LW-003")};
    EXPECT_EQ(CComponent::componentWithFTComponent(barcode)->barcodeDataArray().toStringList(),
              expected);
    EXPECT_TRUE(other->barcode()->dataArray().isEmpty());
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Input Barcodes from File")));
    // A single undo empties the array again, so the whole reading is one step.
    undoStep();
    EXPECT_TRUE(barcode->barcode()->dataArray().isEmpty());

    // Cancelling changes nothing.
    prompts.answer = nullptr;
    choose->click();
    EXPECT_TRUE(barcode->barcode()->dataArray().isEmpty());
}

TEST_F(DataFileCommandsTest, RefusedFileAndUpdateLinkedDataAreTold)
{
    auto *field = new CFTFileField(nullptr);
    doc()->AddObject(field, 0, false, false);
    auto *ean = new CFTBarCode(CFTBarCode::kEAN13, 20, 80);
    ean->getBarcode()->setInputType(Barcode::InputFile);
    doc()->AddObject(ean, 0, false, false);
    // Neither object has read a file yet, so there is nothing to update and the command is not
    // applicable.
    EXPECT_TRUE(isNotApplicableMarkerDataFileCommands(window->value(QStringLiteral("updateLinkedData"))));

    const QString bad = write(QStringLiteral("bad.txt"), "abc\n");
    select(ean);
    prompts.answer = options(bad);
    // Setting the key is what starts the command; the value itself carries nothing.
    window->setValue(QStringLiteral("openDataFileForBarcode"), QVariant());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].message,
              QStringLiteral("Some errors occurred while reading the data from file"));
    EXPECT_TRUE(alerts.alerts[0].informativeText.contains(QStringLiteral("Line No.: 1")));
    // A refused file is not remembered as the barcode's source.
    EXPECT_TRUE(ean->barcode()->ftOpenFileDataOptions()->file().isEmpty());

    const QString names = write(QStringLiteral("names.txt"), "Ann\nBob\n");
    select(field);
    prompts.answer = options(names);
    window->setValue(QStringLiteral("openDataFileForFileField"), QVariant());
    // Two lines give two entries; the line end after "Bob" adds no empty third one.
    EXPECT_EQ(field->dataArray().size(), 2);
    EXPECT_FALSE(isNotApplicableMarkerDataFileCommands(window->value(QStringLiteral("updateLinkedData"))));

    // Rewrites the linked file under the same name. The field takes up the third line only through
    // the update below.
    write(QStringLiteral("names.txt"), "Ann\nBob\nCy\n");
    alerts.alerts.clear();
    EXPECT_TRUE(commands()->setUpdateLinkedData());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].message, QStringLiteral("Update Complete."));
    EXPECT_EQ(alerts.alerts[0].buttons, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(field->dataArray().size(), 3);

    QFile::remove(names);
    alerts.alerts.clear();
    // With the file gone the update returns false, and the three entries from the last good
    // reading stay in the field.
    EXPECT_FALSE(commands()->setUpdateLinkedData());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].message, QStringLiteral("Unable to update linked data."));
    EXPECT_EQ(field->dataArray().size(), 3);
}

TEST_F(DataFileCommandsTest, ListFileGivesPicturePaths)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    auto *picture = new CFTPicture(CDDPicture(CDDPictureImage::fromImage(image)));
    doc()->AddObject(picture, 0, false, false);
    select(picture);

    // Choosing a list as the picture's source opens the panel.
    write(QStringLiteral("list.txt"), "a.jpg\n\n/pics/b.jpg\n");
    prompts.answer = options(dir.filePath(QStringLiteral("list.txt")));
    CComponent *w = CComponent::componentWithFTComponent(picture);
    w->setImageMerged(true);
    // This call asks for the file at once, so the answer has to be set before it.
    w->setImageMergedSourceType(2);
    ASSERT_EQ(prompts.presets.size(), 1);
    EXPECT_TRUE(prompts.presets[0]->file().isEmpty()); // fresh options the first time
    // A relative name is resolved against the folder of the list, an absolute one is kept, and the
    // blank line is dropped: three lines give two paths.
    const QStringList expected{QDir(dir.path()).absoluteFilePath(QStringLiteral("a.jpg")),
                               QStringLiteral("/pics/b.jpg")};
    EXPECT_EQ(picture->dataArray(), std::optional<QStringList>(expected));

    // The next panel starts from the confirmed options; cancelling keeps the paths.
    prompts.answer = nullptr;
    commands()->openListImagePathesSelect();
    ASSERT_EQ(prompts.presets.size(), 2);
    EXPECT_EQ(prompts.presets[1]->file(), dir.filePath(QStringLiteral("list.txt")));
    EXPECT_EQ(picture->dataArray(), std::optional<QStringList>(expected));
}
