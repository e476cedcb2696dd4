#pragma once
// OpenFilesDataAccessoryViewController: the accessory of the data-file open panel, the widget
// itself: read mode (line by line, or one column of a multi-column file), delimiter (a known
// name or typed), column with its stepper, "First row is header" and the encoding menu. The
// controls follow DataFileAccessoryForm (src/app): setOptions presets them from a field's
// options and options() answers new ones for the chosen file.
//
// DataFileOpenPanel: a non-native file dialog with that accessory below its file list, which
// stays open while the multi-column mode names no good column. Both belong to their caller.

#include "DataFileAccessoryForm.h"

#include <QFileDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lw {

class Stepper;

class OpenFilesDataAccessoryViewController : public QWidget
{
    Q_OBJECT

public:
    explicit OpenFilesDataAccessoryViewController(QWidget *parent = nullptr);

    void setOptions(const FTOpenFileDataOptions *options);
    // New options for `file` from the controls as they stand.
    FTOpenFileDataOptionsPtr options(const QString &file) const;
    DataFileAccessoryState state() const;
    // The panel's question before it closes on a file.
    bool isValidFilename() const;

    QRadioButton *singleColumnCell() const { return m_single; }
    QRadioButton *multipleColumnCell() const { return m_multiple; }
    QComboBox *delimiterBox() const { return m_delimiter; }
    QLineEdit *columnField() const { return m_column; }
    // Says what the column takes, shown after a refused keystroke or a refused Open.
    QLabel *columnNote() const { return m_columnNote; }
    void showColumnNote();
    Stepper *columnStepper() const { return m_stepper; }
    QCheckBox *skipFirstRowButton() const { return m_skipFirstRow; }
    QComboBox *encodingMenu() const { return m_encoding; }

private:
    void setState(const DataFileAccessoryState &state);
    void updateEnabled();

    QRadioButton *m_single = nullptr;
    QRadioButton *m_multiple = nullptr;
    QComboBox *m_delimiter = nullptr;
    QLineEdit *m_column = nullptr;
    QLabel *m_columnNote = nullptr;
    Stepper *m_stepper = nullptr;
    QCheckBox *m_skipFirstRow = nullptr;
    QComboBox *m_encoding = nullptr;
    // The options' encoding, kept while the menu has no item for it.
    quint32 m_keptEncoding = 4;
};

class DataFileOpenPanel : public QFileDialog
{
    Q_OBJECT

public:
    // Starts in the folder of the options' file with its name selected.
    explicit DataFileOpenPanel(const FTOpenFileDataOptionsPtr &options, QWidget *parent = nullptr);

    OpenFilesDataAccessoryViewController *accessory() const { return m_accessory; }
    // The accessory's options for the first chosen file.
    FTOpenFileDataOptionsPtr chosenOptions() const;

    void accept() override;

private:
    OpenFilesDataAccessoryViewController *m_accessory = nullptr;
};

} // namespace lw
