/*
 * Settings for a data file go from a prompt to the selected objects, and the reading itself is
 * left to shared functions. Setting one of the window's keys acts as a trigger: the key chooses
 * the route and the value that comes with it is ignored. The selection is asked for afresh
 * whenever it is needed and not stored. The only state kept is the set of options last used for a
 * picture list, which is never null.
 */
#include "DataFileCommands.h"

#include "CADocument.h"
#include "CCMainWindowController.h"
#include "CComponent.h"
#include "DataFilePrompts.h"
#include "DocumentWindow.h"
#include "IArrayController.h"
#include "KeyValueMarker.h"
#include "LinkedDataFiles.h"
#include "ModalPresenter.h"
#include "Strings.h"

#include <QFileInfo>

namespace lw {

namespace {

const QString kFileField = QStringLiteral("openDataFileForFileField");
const QString kBarcode = QStringLiteral("openDataFileForBarcode");
const QString kUpdateLinkedData = QStringLiteral("updateLinkedData");
const QString kListImagePaths = QStringLiteral("openListImagePathesSelect:");

QString ccDataFileCommands(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

bool isBarcode(const CComponent *object)
{
    return object->barcodeType().isValid();
}

FTOpenFileDataOptionsPtr optionsOf(const QVariant &value)
{
    // Null for a value of another type, which lets chooseDataFile go through a mixed selection and
    // skip objects without options.
    return value.canConvert<FTOpenFileDataOptionsPtr>() ? value.value<FTOpenFileDataOptionsPtr>()
                                                        : nullptr;
}

} // namespace

// Starts with default options instead of null, so the first prompt for a picture list has a
// preset.
DataFileCommands::DataFileCommands(CCMainWindowController &window)
    : WindowCommandSet(window), m_lastOptions(std::make_shared<const FTOpenFileDataOptions>())
{
}

bool DataFileCommands::respondsToAction(const QString &selector) const
{
    return selector == kListImagePaths;
}

bool DataFileCommands::validateAction(const QString &selector, QAction *)
{
    // Enabled whatever is selected.
    return selector == kListImagePaths;
}

void DataFileCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kListImagePaths) {
        openListImagePathesSelect();
    }
}

bool DataFileCommands::respondsToKey(const QString &key) const
{
    return key == kFileField || key == kBarcode || key == kUpdateLinkedData;
}

QVariant DataFileCommands::value(const QString &key) const
{
    bool available = false;
    if (key == kFileField || key == kBarcode) {
        int count = 0;
        for (const CComponent *object : selectedObjects()) {
            // Counts only objects of the asked kind. One data field selected with a line gives 1
            // and is available; two data fields give 2 and are not.
            count += (key == kFileField ? object->isFileField() : isBarcode(object)) ? 1 : 0;
        }
        available = count == 1;
    } else if (key == kUpdateLinkedData) {
        available = hasLinkedData(firstPageWrappers(window().document()));
    } else {
        // An unknown key gets the same empty value as an available one, so ask respondsToKey first
        // to tell them apart.
        return {};
    }
    return available ? QVariant() : notApplicableMarker();
}

// True means that the key belongs here, not that a file was read: it is also the answer after the
// user cancels.
bool DataFileCommands::setValue(const QString &key, const QVariant &)
{
    if (key == kFileField) {
        setOpenDataFileForFileField();
    } else if (key == kBarcode) {
        setOpenDataFileForBarcode();
    } else if (key == kUpdateLinkedData) {
        setUpdateLinkedData();
    } else {
        return false;
    }
    return true;
}

QStringList DataFileCommands::selectionKeys() const
{
    return {kFileField, kBarcode, kUpdateLinkedData};
}

QList<CComponent *> DataFileCommands::selectedObjects() const
{
    IArrayController *controller = window().selectedComponentsController();
    // A window without a controller counts as an empty selection.
    return controller ? controller->selectedObjects() : QList<CComponent *>();
}

void DataFileCommands::setOpenDataFileForFileField()
{
    chooseDataFile(false);
}

void DataFileCommands::setOpenDataFileForBarcode()
{
    chooseDataFile(true);
}

void DataFileCommands::chooseDataFile(bool barcode)
{
    const QList<CComponent *> objects = selectedObjects();
    FTOpenFileDataOptionsPtr preset;
    for (const CComponent *object : objects) {
        // The first object that carries options supplies the preset, and the flag decides which of
        // its two sets is read. If none has any, no prompt appears.
        preset = optionsOf(barcode ? object->barcodeDataArrayOptions() : object->fileFieldOptions());
        if (preset) {
            break;
        }
    }
    if (!preset) {
        return;
    }
    const FTOpenFileDataOptionsPtr chosen =
        DataFilePrompts::shared().askDataFile(window().window(), preset);
    if (!chosen) {
        return;
    }
    // The selection may have changed while the panel was open.
    const DataArraysResult result = validateAndSetIfCanDataArrays(selectedObjects(), chosen);
    // The follow-up is empty because, unlike in setUpdateLinkedData, no summary comes after the
    // error.
    if (result.barcodeError) {
        showBarcodeError(*result.barcodeError, {});
    }
}

void DataFileCommands::showBarcodeError(const BarcodeDataFileError &error,
                                        std::function<void()> then)
{
    // The request gets its own copies of the texts and the closure owns the follow-up, so neither
    // depends on the caller's variables when the answer arrives.
    AlertRequest request;
    request.style = AlertRequest::Style::Warning;
    request.message = error.description;
    request.informativeText = error.recoverySuggestion;
    ModalPresenter::current().presentAlert(window().window(), request,
                                           [then = std::move(then)](const AlertAnswer &) {
                                               // An empty function may be passed, and calling one
                                               // would throw.
                                               if (then) {
                                                   then();
                                               }
                                           });
}

bool DataFileCommands::setUpdateLinkedData()
{
    // Null stands in place of options because no file is chosen here, and the objects come from
    // the first page instead of the selection.
    const DataArraysResult result =
        validateAndSetIfCanDataArrays(firstPageWrappers(window().document()), nullptr);
    AlertRequest outcome;
    if (result.ok) {
        outcome.style = AlertRequest::Style::Informational;
        outcome.message = ccDataFileCommands("Update Complete.");
        outcome.informativeText = ccDataFileCommands("All data from linked files have been updated successfully.");
        outcome.buttons = {ccDataFileCommands("Close")};
    } else {
        outcome.style = AlertRequest::Style::Warning;
        outcome.message = ccDataFileCommands("Unable to update linked data.");
        outcome.informativeText =
            ccDataFileCommands("Some of the files linked to data fields are missing or contain invalid data. "
               "Please checked the linked files and try again.");
        outcome.buttons = {ccDataFileCommands("OK")};
    }
    QWidget *parent = window().window();
    // Captures by value, since it may run after this method has returned.
    const auto showOutcome = [parent, outcome] {
        ModalPresenter::current().presentAlert(parent, outcome, [](const AlertAnswer &) {});
    };
    // With a barcode error there are two alerts in a row: the specific one first, and the summary
    // once that is answered. Showing both at once would let them compete.
    if (result.barcodeError) {
        showBarcodeError(*result.barcodeError, showOutcome);
    } else {
        showOutcome();
    }
    // Depends on the reading alone, not on how the alerts are answered.
    return result.ok;
}

void DataFileCommands::openListImagePathesSelect()
{
    const FTOpenFileDataOptionsPtr chosen =
        DataFilePrompts::shared().askDataFile(window().window(), m_lastOptions);
    if (!chosen) {
        return;
    }
    // Remembered before the file is read, so the next prompt starts from this choice even if
    // reading gives nothing.
    m_lastOptions = chosen;
    // A file that yields no value is treated as an empty list.
    const QStringList entries = readDataFromFile(chosen.get()).value_or(QStringList());
    // The folder of the list file goes along with the entries: for /data/list.csv it is /data.
    const QStringList paths =
        imagePathsFromList(entries, QFileInfo(chosen->file()).absolutePath());
    // Straight to each picture: the list may arrive while the source type is being switched
    // to lists, when the selection's summary still hides the key.
    for (CComponent *object : selectedObjects()) {
        object->setImageMergedDataArray(paths);
    }
}

void DataFileCommands::setLastOpenFileDataOptions(const FTOpenFileDataOptionsPtr &options)
{
    // Null resets to default options, which keeps the member usable as a preset without a test.
    m_lastOptions = options ? options : std::make_shared<const FTOpenFileDataOptions>();
}

} // namespace lw
