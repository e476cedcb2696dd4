/*
 * Builds the form that says how a data file is read, and the open dialog that carries it. setState
 * pushes a DataFileAccessoryState into the controls and state() reads them back; options and
 * isValidFilename hand that snapshot to DataFileAccessoryForm, which decides what it means. The
 * dialog presets the form once in its constructor, asks isValidFilename before it closes, and
 * builds its result from the controls as they stand when chosenOptions is called.
 */
#include "OpenFilesDataAccessoryViewController.h"

#include "LabelBuilder.h"
#include "PanelControls.h"
#include "Strings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>

namespace lw {

namespace {

QString ccOpenFilesDataAccessoryViewController(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

} // namespace

OpenFilesDataAccessoryViewController::OpenFilesDataAccessoryViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("openFilesDataAccessoryView"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 6, 0, 0);

    m_single = new QRadioButton(ccOpenFilesDataAccessoryViewController("Single Column Data"), this);
    m_single->setToolTip(ccOpenFilesDataAccessoryViewController("Choose to read data line by line"));
    m_multiple = new QRadioButton(ccOpenFilesDataAccessoryViewController("Multiple Column Data"), this);
    m_multiple->setToolTip(ccOpenFilesDataAccessoryViewController("Choose to read data from a column in a multi-column file"));
    // The group is exclusive by default, so checking one button unchecks the other. That is why
    // setState checks just one of them and why the toggled signal of m_multiple alone covers both
    // directions.
    auto *mode = new QButtonGroup(this);
    mode->addButton(m_single, 0);
    mode->addButton(m_multiple, 1);
    grid->addWidget(m_single, 0, 0, 1, 2);
    grid->addWidget(m_multiple, 1, 0, 1, 2);

    grid->addWidget(lableFor(ccOpenFilesDataAccessoryViewController("Delimiter"), colonLabel, this), 0, 2, Qt::AlignRight);
    m_delimiter = new QComboBox(this);
    m_delimiter->setEditable(true);
    // A typed delimiter stays in the edit field; without NoInsert, Enter would add it to the list
    // of known names.
    m_delimiter->setInsertPolicy(QComboBox::NoInsert);
    for (const DataFileDelimiter &d : DataFileAccessoryForm::filesDataDelimiters()) {
        m_delimiter->addItem(d.lname);
    }
    m_delimiter->setToolTip(ccOpenFilesDataAccessoryViewController("Choose the column delimiter from the list or enter it into the field"));
    grid->addWidget(m_delimiter, 0, 3);

    grid->addWidget(lableFor(ccOpenFilesDataAccessoryViewController("Column"), colonLabel, this), 1, 2, Qt::AlignRight);
    auto *columnRow = new QHBoxLayout;
    m_column = new QLineEdit(this);
    // The validator refuses letters, but an empty field and 0 count as intermediate input and may
    // stay, so DataFileOpenPanel::accept still has to ask the form.
    m_column->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), m_column));
    m_column->setMaximumWidth(70);
    // Steps arrive as doubles. The handler below casts them to an integer before printing, since
    // QString::number would turn 1000000.0 into 1e+06.
    m_stepper = new Stepper(this);
    m_stepper->setIncrement(1);
    m_stepper->setMinimum(1);
    m_stepper->setMaximum(std::numeric_limits<double>::infinity());
    const QString columnTip = ccOpenFilesDataAccessoryViewController("Specify the column to read data from");
    m_column->setToolTip(columnTip);
    m_stepper->setToolTip(columnTip);
    columnRow->addWidget(m_column);
    columnRow->addWidget(m_stepper);
    columnRow->addStretch(1);
    grid->addLayout(columnRow, 1, 3);
    m_columnNote = new QLabel(ccOpenFilesDataAccessoryViewController(
                                  "The column is a whole number from 1."),
                              this);
    m_columnNote->setObjectName(QStringLiteral("columnNote"));
    m_columnNote->setWordWrap(true);
    // While hidden the note takes no room in the grid, so row 3 opens up only when showColumnNote
    // runs.
    m_columnNote->hide();
    grid->addWidget(m_columnNote, 3, 2, 1, 2);
    // A refused keystroke is said; the next one taken puts the note away.
    connect(m_column, &QLineEdit::inputRejected, this,
            &OpenFilesDataAccessoryViewController::showColumnNote);
    connect(m_column, &QLineEdit::textEdited, m_columnNote, &QWidget::hide);
    // The field and the stepper show the same number.
    connect(m_stepper, &Stepper::stepped, this,
            [this](double value) { m_column->setText(QString::number(qulonglong(value))); });
    // textChanged fires for setText as well, so presets from setState reach the stepper too. Text
    // that column() cannot turn into a number leaves the stepper at its last value. Setting equal
    // text emits nothing, which ends the round trip between the two.
    connect(m_column, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (const auto col = DataFileAccessoryForm::column(text)) {
            m_stepper->setValue(*col);
        }
    });

    m_skipFirstRow = new QCheckBox(ccOpenFilesDataAccessoryViewController("First row is header"), this);
    m_skipFirstRow->setToolTip(ccOpenFilesDataAccessoryViewController("Tick to skip the first row in the file"));
    grid->addWidget(m_skipFirstRow, 2, 0, 1, 2);

    grid->addWidget(lableFor(ccOpenFilesDataAccessoryViewController("Encoding"), colonLabel, this), 2, 2, Qt::AlignRight);
    m_encoding = new QComboBox(this);
    // state() reports the row and not the item data, so the rows must keep the order of
    // encodingItems(); sorting them here would make encodingIndex mean another encoding.
    for (const DataFileEncodingItem &item : DataFileAccessoryForm::encodingItems()) {
        m_encoding->addItem(item.title, QVariant::fromValue(item.encoding));
    }
    m_encoding->setToolTip(ccOpenFilesDataAccessoryViewController("Choose the encoding of the text file"));
    grid->addWidget(m_encoding, 2, 3);
    grid->setColumnStretch(3, 1);

    connect(m_multiple, &QRadioButton::toggled, this,
            &OpenFilesDataAccessoryViewController::updateEnabled);
    // Comes last because setState writes to the controls created above.
    setState(DataFileAccessoryForm::initialState());
}

// The panel passes null here when it was given no options, so stateForOptions has to accept null.
void OpenFilesDataAccessoryViewController::setOptions(const FTOpenFileDataOptions *options)
{
    setState(DataFileAccessoryForm::stateForOptions(options));
}

void OpenFilesDataAccessoryViewController::setState(const DataFileAccessoryState &state)
{
    m_skipFirstRow->setChecked(state.skipFirstRow);
    m_keptEncoding = state.encoding;
    // Without a matching item the index becomes -1 and the menu shows no choice. m_keptEncoding
    // still holds the value, and state() hands it back, so an encoding the menu cannot show
    // survives the round trip.
    m_encoding->setCurrentIndex(state.encodingIndex.value_or(-1));
    (state.multiColumn ? m_multiple : m_single)->setChecked(true);
    m_column->setText(state.columnText);
    // In an editable box this changes the text only; the current index would stay on the former
    // row without the lookup that follows.
    m_delimiter->setCurrentText(state.delimiterText);
    // A known name selects its entry; any other text stays typed in the box.
    const int known = m_delimiter->findText(state.delimiterText);
    if (known >= 0) {
        m_delimiter->setCurrentIndex(known);
    }
    // Needed although toggled is connected: that signal fires only on a change, so a preset that
    // leaves m_multiple unchecked, as at first start, would not disable the column controls.
    updateEnabled();
}

DataFileAccessoryState OpenFilesDataAccessoryViewController::state() const
{
    DataFileAccessoryState state;
    state.multiColumn = m_multiple->isChecked();
    state.delimiterText = m_delimiter->currentText();
    state.columnText = m_column->text();
    state.encoding = m_keptEncoding;
    // With nothing selected encodingIndex stays unset, which is the case where only the kept
    // encoding speaks.
    if (m_encoding->currentIndex() >= 0) {
        state.encodingIndex = m_encoding->currentIndex();
    }
    state.skipFirstRow = m_skipFirstRow->isChecked();
    return state;
}

FTOpenFileDataOptionsPtr OpenFilesDataAccessoryViewController::options(const QString &file) const
{
    return DataFileAccessoryForm::options(state(), file);
}

// Looks at no file name: the answer depends on the controls alone.
bool OpenFilesDataAccessoryViewController::isValidFilename() const
{
    return DataFileAccessoryForm::acceptsFile(state());
}

void OpenFilesDataAccessoryViewController::showColumnNote()
{
    m_columnNote->show();
}

// Disabling keeps the contents, so a switch to single column and back loses nothing, and state()
// reports delimiter and column in both modes.
void OpenFilesDataAccessoryViewController::updateEnabled()
{
    const bool multi = m_multiple->isChecked();
    m_delimiter->setEnabled(multi);
    m_column->setEnabled(multi);
    m_stepper->setEnabled(multi);
}

// ---- The panel ---------------------------------------------------------------------------------

DataFileOpenPanel::DataFileOpenPanel(const FTOpenFileDataOptionsPtr &options, QWidget *parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("dataFileOpenPanel"));
    setWindowTitle(Strings::cc(QStringLiteral("Open")));
    // The platform dialog takes no added widgets.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    m_accessory = new OpenFilesDataAccessoryViewController(this);
    m_accessory->setOptions(options.get());
    // Qt's own dialog arranges itself in a QGridLayout. Row rowCount() is the first free one: a
    // grid of 4 rows and 3 columns gets the accessory in row 4 across all 3 columns.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        grid->addWidget(m_accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const QString file = options ? options->file() : QString();
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        // The folder is set first because selectFile gets a bare name, which is looked up in the
        // current folder.
        setDirectory(info.absolutePath());
        selectFile(info.fileName());
    }
}

FTOpenFileDataOptionsPtr DataFileOpenPanel::chosenOptions() const
{
    const QStringList files = selectedFiles();
    return m_accessory->options(files.isEmpty() ? QString() : files.first());
}

// Returning without the base call keeps the dialog open, with the cursor in the field that needs
// correcting.
void DataFileOpenPanel::accept()
{
    if (!m_accessory->isValidFilename()) {
        m_accessory->columnField()->setFocus();
        m_accessory->showColumnNote();
        return;
    }
    QFileDialog::accept();
}

} // namespace lw
