#pragma once
// DataFileCommands: where per-label values come from. The window's keys
// "openDataFileForFileField" (one selected data field from a file) and
// "openDataFileForBarcode" (one selected barcode) answer no value while available, else the
// not-applicable marker; setting either asks for a file through DataFilePrompts, preset from
// the object's options, and hands the confirmed options to validateAndSetIfCanDataArrays
// (LinkedDataFiles, src/properties) for the selected objects. A refused barcode file shows its
// error. "updateLinkedData" (Edit menu) reads every data file of the first page again and says
// how it went. "openListImagePathesSelect:" turns a list file into the picture paths of the
// selected merged pictures. Messages go through ModalPresenter.

#include "FTOpenFileDataOptions.h"
#include "WindowCommandSet.h"

#include <functional>

namespace lw {

class CComponent;
struct BarcodeDataFileError;

class DataFileCommands : public WindowCommandSet
{
public:
    explicit DataFileCommands(CCMainWindowController &window);

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    QStringList selectionKeys() const override;

    void setOpenDataFileForFileField();
    void setOpenDataFileForBarcode();
    // Answers whether every file was read.
    bool setUpdateLinkedData();
    void openListImagePathesSelect();

    // The options last used for a list of picture paths.
    const FTOpenFileDataOptionsPtr &lastOpenFileDataOptions() const { return m_lastOptions; }
    void setLastOpenFileDataOptions(const FTOpenFileDataOptionsPtr &options);

private:
    QList<CComponent *> selectedObjects() const;
    void chooseDataFile(bool barcode);
    void showBarcodeError(const BarcodeDataFileError &error, std::function<void()> then);

    FTOpenFileDataOptionsPtr m_lastOptions;
};

} // namespace lw
