/*
 * Lets the user decide how the columns of a delimited text file become contact fields. The dialog
 * shows one record at a time, a table row per field, and edits m_registry, a mapping from contact
 * key to field number. Changes of encoding, delimiter or header go straight to the CADelimitedText
 * and are read back through updateControls(), while the mapping is handed over in finish(). A set
 * m_delimitedText means that the dialog is in use; finish() clears it and reports 0 for Import or
 * 1 for Cancel.
 */
#include "CATextFileDialogController.h"

#include "CADelimitedText.h"
#include "CAEnvironment.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "TextEncoding.h"
#include "TextFileContactImport.h"
#include "WindowFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lw {

namespace {

QString vmTextFileDialogController(const char *key)
{
    return Strings::vm(QString::fromLatin1(key));
}

QString labelText(const char *key)
{
    return vmTextFileDialogController(key) + QLatin1Char(':');
}

} // namespace

// A key's position is its tag in the "Map To" pop-ups, and the first key, "skip", stands for an
// unmapped field. The literal keys take 0 to 36, custom1 to custom9 take 37 to 45, the exporters'
// nine address keys 46 to 54 and fullname 55. Inserting a key in the middle would shift the tags
// after it.
const QStringList &CATextFileDialogController::keyList()
{
    static const QStringList keys = [] {
        QStringList list{
            QStringLiteral("skip"),        QStringLiteral("firstname"),
            QStringLiteral("lastname"),    QStringLiteral("prefix"),
            QStringLiteral("suffix"),      QStringLiteral("middlename"),
            QStringLiteral("nickname"),    QStringLiteral("maidenname"),
            QStringLiteral("title"),       QStringLiteral("companyname"),
            QStringLiteral("department"),  QStringLiteral("workstreet"),
            QStringLiteral("workcity"),    QStringLiteral("workstate"),
            QStringLiteral("workzip"),     QStringLiteral("workcountry"),
            QStringLiteral("homestreet"),  QStringLiteral("homecity"),
            QStringLiteral("homestate"),   QStringLiteral("homezip"),
            QStringLiteral("homecountry"), QStringLiteral("otherstreet"),
            QStringLiteral("othercity"),   QStringLiteral("otherstate"),
            QStringLiteral("otherzip"),    QStringLiteral("othercountry"),
            QStringLiteral("phonework"),   QStringLiteral("phonehome"),
            QStringLiteral("phoneother"),  QStringLiteral("mobile"),
            QStringLiteral("pager"),       QStringLiteral("faxwork"),
            QStringLiteral("faxhome"),     QStringLiteral("faxother"),
            QStringLiteral("homepage"),    QStringLiteral("emailwork"),
            QStringLiteral("emailhome")};
        for (int i = 1; i <= 9; ++i) {
            list.append(QStringLiteral("custom%1").arg(i));
        }
        // Keys of exporters' columns, after the others so that the tags above stay as they were.
        for (const char *kind : {"work", "home", "other"}) {
            for (const char *line : {"street2", "street3", "pobox"}) {
                list.append(QLatin1String(kind) + QLatin1String(line));
            }
        }
        list.append(QStringLiteral("fullname"));
        return list;
    }();
    return keys;
}

CATextFileDialogController::CATextFileDialogController(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(vmTextFileDialogController("Import"));
    m_tableView = new QTableWidget(0, 4, this);
    m_tableView->setHorizontalHeaderLabels(
        {QString(), vmTextFileDialogController("File Header"), vmTextFileDialogController("Contact Data"), vmTextFileDialogController("Map To")});
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->horizontalHeader()->setSectionResizeMode(DataColumn, QHeaderView::Stretch);
    m_tableView->setColumnWidth(NumberColumn, 32);
    m_tableView->setColumnWidth(KeysColumn, 150);

    m_headerCheck = new QCheckBox(vmTextFileDialogController("First row is header"), this);
    m_prevRecord = new QPushButton(vmTextFileDialogController("Previous"), this);
    m_nextRecord = new QPushButton(vmTextFileDialogController("Next"), this);
    m_cancelButton = new QPushButton(vmTextFileDialogController("Cancel"), this);
    m_import = new QPushButton(vmTextFileDialogController("Import"), this);
    m_import->setDefault(true);
    m_delimiterButton = new QComboBox(this);
    m_encodingButton = new QComboBox(this);
    m_info = new QLabel(this);
    // What the dialog has to say about the file or the mapping (a header no rule knows, an
    // Import that would give no label); hidden while there is nothing to say.
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->setAccessibleName(vmTextFileDialogController("Import problem"));
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();

    // Entry n of this list belongs to item n of the pop-up, so the two must be filled in the same
    // order. addDelimiterItem() extends both together.
    m_delimiterList = {QStringLiteral("\t"), QStringLiteral(","), QStringLiteral(";"), QString()};
    m_delimiterButton->addItems({vmTextFileDialogController("Tab"), QStringLiteral(","), QStringLiteral(";"), vmTextFileDialogController("None")});
    m_encodingList = CAEnvironment::getEncodingList();
    for (const QString &entry : m_encodingList) {
        // A numeric entry is shown by its encoding's name, another one as it stands. Entries that
        // are not numbers still get an item, which keeps pop-up index and list index equal.
        bool ok = false;
        const quint32 number = entry.toUInt(&ok);
        m_encodingButton->addItem(ok ? TextEncoding::name(number) : entry);
    }

    auto *choices = new QGridLayout;
    choices->addWidget(new QLabel(labelText("Delimiter"), this), 0, 0);
    choices->addWidget(m_delimiterButton, 0, 1);
    choices->addWidget(new QLabel(labelText("Encoding"), this), 1, 0);
    choices->addWidget(m_encodingButton, 1, 1);
    choices->addWidget(m_headerCheck, 2, 1);
    choices->setColumnStretch(2, 1);
    auto *records = new QHBoxLayout;
    records->addWidget(new QLabel(labelText("Contacts"), this));
    records->addWidget(m_info);
    records->addStretch();
    records->addWidget(m_prevRecord);
    records->addWidget(m_nextRecord);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_import);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(records);
    layout->addWidget(m_notice);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(buttons);
    WindowFrame::resizeWithinScreen(*this, QSize(560, 420));

    // clicked and activated report the user's actions only. updateControls() and openDialog() can
    // therefore set the check box and the pop-ups without running these slots.
    connect(m_headerCheck, &QCheckBox::clicked, this, &CATextFileDialogController::headerCheck);
    connect(m_prevRecord, &QPushButton::clicked, this, &CATextFileDialogController::prevContact);
    connect(m_nextRecord, &QPushButton::clicked, this, &CATextFileDialogController::nextContact);
    connect(m_import, &QPushButton::clicked, this, &CATextFileDialogController::btnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &CATextFileDialogController::btnCancel);
    connect(m_encodingButton, &QComboBox::activated, this,
            &CATextFileDialogController::changeEncoding);
    connect(m_delimiterButton, &QComboBox::activated, this,
            &CATextFileDialogController::changeDelimiter);
}

CATextFileDialogController::~CATextFileDialogController() = default;

// openDialog() makes the dialog a child of the calling window, so it is deleted together with that
// window. The QPointer then turns null and the next call makes a new dialog; a reference kept from
// an earlier call would not follow.
CATextFileDialogController &CATextFileDialogController::sharedController()
{
    static QPointer<CATextFileDialogController> shared;
    if (!shared) {
        shared = new CATextFileDialogController;
    }
    return *shared;
}

int CATextFileDialogController::addDelimiterItem(const QString &delimiter)
{
    m_delimiterList.append(delimiter);
    m_delimiterButton->addItem(delimiter);
    return int(m_delimiterList.size()) - 1;
}

// The table is held by pointer and must live until `done` has been called. The keys are brought up
// to date before updateControls(), because the rows' pop-ups are filled from them.
void CATextFileDialogController::openDialog(CADelimitedText &table, bool delimiterEnabled,
                                            bool encodingEnabled, bool autoHeader,
                                            QWidget *window, Done done)
{
    m_delimitedText = &table;
    m_bAutoHeader = autoHeader;
    m_registry = table.registry();
    updateKeys();
    m_done = std::move(done);

    const QString delimiter = table.delimiter().value_or(QString());
    qsizetype index = m_delimiterList.indexOf(delimiter);
    // A delimiter outside the four built-in ones, such as "|", is added as a new item; the first
    // one gets index 4. It stays in the pop-up for later openings of this dialog.
    if (index < 0) {
        index = addDelimiterItem(delimiter);
    }
    m_delimiterIndex = int(index);
    m_delimiterButton->setCurrentIndex(m_delimiterIndex);
    // The list holds the encodings as decimal text, so the number is looked up in that form. If it
    // is not listed the first item is shown, and the table's encoding is left alone.
    const qsizetype encoding = m_encodingList.indexOf(QString::number(table.encoding()));
    m_encodingButton->setCurrentIndex(encoding < 0 ? 0 : int(encoding));

    m_currRecord = 0;
    updateNotice(false);
    updateControls();
    m_delimiterButton->setEnabled(delimiterEnabled);
    m_encodingButton->setEnabled(encodingEnabled);

    if (window && parentWidget() != window) {
        setParent(window, windowFlags() | Qt::Dialog);
    }
    ModalPresenter::current().presentSheet(this, [this](int result) {
        // Closing the window any other way than Import counts as Cancel.
        if (m_delimitedText) {
            finish(result == QDialog::Accepted ? 0 : 1);
        }
    });
}

// Blocks its caller but keeps handling events in a local loop until the sheet ends. The callback
// captures the locals by reference, which is why the loop has to wait for it.
int CATextFileDialogController::runDialog(CADelimitedText &table, bool delimiterEnabled,
                                          bool encodingEnabled, bool autoHeader, QWidget *window)
{
    int answer = -1;
    QEventLoop loop;
    openDialog(table, delimiterEnabled, encodingEnabled, autoHeader, window, [&](int result) {
        answer = result;
        loop.quit();
    });
    // If the sheet ended while it was being presented, the answer is already there. A quit() sent
    // before exec() has no effect, so entering the loop then would wait for an end that has
    // passed.
    if (answer < 0) {
        loop.exec();
    }
    return answer;
}

// Both results come through here, and the edited mapping goes back to the table for either one.
void CATextFileDialogController::finish(int result)
{
    CADelimitedText *table = m_delimitedText;
    if (!table) {
        return;
    }
    // Cleared before QDialog::done(), so that the presenter's callback sees the dialog as finished
    // and does not report a Cancel after an Import.
    m_delimitedText = nullptr;
    table->setRegistry(m_registry);
    Done done = std::move(m_done);
    m_done = {};
    if (isVisible()) {
        QDialog::done(result == 0 ? QDialog::Accepted : QDialog::Rejected);
    }
    // The callback runs last, when the dialog holds neither table nor callback, so it may call
    // openDialog() again.
    if (done) {
        done(result);
    }
}

void CATextFileDialogController::btnOK()
{
    if (!m_delimitedText || m_delimitedText->recordsCount() == 0) {
        return;
    }
    // An import that gives no contact with a name, company or address would replace the
    // contacts imported before with blank labels: the dialog stays, and says why.
    if (!TextFileContactImport::givesLabels(m_delimitedText->personData(), m_registry)) {
        updateNotice(true);
        return;
    }
    finish(0);
}

// One notice shows at a time, in this order: a refused Import, a mapping with no key at all, then
// address columns of the header that the mapping leaves unread. The mapping slots pass false,
// which takes a refusal away once the user has changed something.
void CATextFileDialogController::updateNotice(bool refused)
{
    QString text;
    if (refused) {
        text = TextFileContactImport::noLabelNotice();
    } else if (m_registry.isEmpty()) {
        text = TextFileContactImport::unknownHeaderNotice();
    } else if (m_delimitedText && m_delimitedText->hasHeader() &&
               !m_delimitedText->lineField().isEmpty()) {
        text = TextFileContactImport::unreadColumnsNotice(CADelimitedText::unreadAddressColumns(
            m_delimitedText->lineField().first(), m_registry));
    }
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

QString CATextFileDialogController::notice() const
{
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the dialog is not on screen, and the notice would be lost to the caller.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void CATextFileDialogController::btnCancel()
{
    finish(1);
}

// A table row stands for a field of the current record. A field the record lacks gives empty text,
// and pilcrow signs are replaced by spaces for display only, in a copy of the data.
QString CATextFileDialogController::dataStringForRow(int row) const
{
    if (!m_delimitedText) {
        return {};
    }
    QString text = m_delimitedText->dataForLine(m_currRecord, row).value_or(QString());
    text.replace(QChar(0x00B6), QLatin1Char(' '));
    return text;
}

QString CATextFileDialogController::headerStringForRow(int row) const
{
    return m_delimitedText ? m_delimitedText->headerForField(row).value_or(QString()) : QString();
}

// Looks the mapping up backwards, from field to key. With firstname mapped to field 2, row 2 gives
// "firstname" and an unmapped row 3 gives "skip". If two keys name the same field, the first in
// the registry's order is shown.
QString CATextFileDialogController::keyForRow(int row) const
{
    for (auto it = m_registry.cbegin(); it != m_registry.cend(); ++it) {
        if (it.value() == row) {
            return it.key();
        }
    }
    return keyList().first();
}

// The offered keys are the fixed ones plus those the registry brings along. The extra ones go to
// the end, so the fixed tags keep their meaning.
void CATextFileDialogController::updateKeys()
{
    // The numbered keys of an export's header ("address1street") are offered too, as long as
    // the table shows.
    QStringList keys = keyList();
    for (auto it = m_registry.cbegin(); it != m_registry.cend(); ++it) {
        if (!keys.contains(it.key())) {
            keys.append(it.key());
        }
    }
    // With an unchanged list the rows' pop-ups stay. Otherwise they are taken out here and made
    // again by reloadTable(), so a caller has to reach that afterwards, as both do through
    // updateControls().
    if (keys != m_keys) {
        m_keys = keys;
        // The menus are made again with the new keys.
        for (int r = 0; r < m_tableView->rowCount(); ++r) {
            m_tableView->removeCellWidget(r, KeysColumn);
        }
    }
}

// Example: firstname is mapped to field 0 and lastname to field 1, and the user picks lastname in
// row 0. firstname is removed, lastname moves to field 0, and row 1 now reads "skip". Because a
// choice can change another row in this way, the whole table is reloaded.
void CATextFileDialogController::keyChange(int row, int tag)
{
    if (row < 0 || tag < 0 || tag >= m_keys.size()) {
        return;
    }
    const QString current = keyForRow(row);
    if (current != keyList().first()) {
        m_registry.remove(current);
    }
    // Tag 0 is "skip": the removal above has already unmapped the field, and "skip" itself is
    // never entered in the registry.
    if (tag != 0) {
        // A key mapped to another field before moves here.
        m_registry.insert(m_keys.at(tag), row);
    }
    updateNotice(false);
    reloadTable();
}

void CATextFileDialogController::headerCheck(bool on)
{
    if (!m_delimitedText) {
        return;
    }
    m_delimitedText->setHasHeader(on);
    // Count, header column and rows are read from the table again, now under the new header
    // setting.
    updateControls();
}

void CATextFileDialogController::prevContact()
{
    if (m_currRecord > 0) {
        --m_currRecord;
    }
    updateControls();
}

void CATextFileDialogController::nextContact()
{
    // Counts up without a test, because updateControls() pulls the number back into range.
    ++m_currRecord;
    updateControls();
}

void CATextFileDialogController::changeEncoding(int index)
{
    if (!m_delimitedText || index < 0 || index >= m_encodingList.size()) {
        return;
    }
    bool ok = false;
    const quint32 encoding = m_encodingList.at(index).toUInt(&ok);
    // An entry that is not a number changes nothing in the table; the controls are merely
    // refreshed.
    if (ok) {
        m_delimitedText->setEncoding(encoding);
    }
    updateControls();
}

void CATextFileDialogController::changeDelimiter(int index)
{
    if (!m_delimitedText || index < 0 || index >= m_delimiterList.size()) {
        return;
    }
    m_delimiterIndex = index;
    // The delimiter has to be set before the registry is read, since the registry wanted is the
    // one for the new split.
    m_delimitedText->setDelimiter(m_delimiterList.at(index));
    // The fields are new: the mapping of the old ones no longer fits, take the one recognised
    // for the new split; and the record count changed, so refresh the counter and buttons too.
    m_registry = m_delimitedText->registry();
    updateKeys();
    updateNotice(false);
    updateControls();
}

// Brings the buttons, the counter and the rows in line with the table. It is the common last step
// of opening, paging and changing the format, and it ends in reloadTable().
void CATextFileDialogController::updateControls()
{
    if (!m_delimitedText) {
        return;
    }
    const int n = int(m_delimitedText->recordsCount());
    m_prevRecord->setEnabled(m_currRecord != 0 && n != 0);
    // Keeps the current record within the file and turns Next off at the last one. With 3 records,
    // going on from record 2 gives 3, which is set back to 2; with no records it becomes 0.
    if (m_currRecord + 1 >= n) {
        m_currRecord = n > 0 ? n - 1 : 0;
        m_nextRecord->setEnabled(false);
    } else {
        m_nextRecord->setEnabled(true);
    }
    const bool hasHeader = m_delimitedText->hasHeader();
    m_tableView->setColumnHidden(HeaderColumn, !hasHeader);
    m_headerCheck->setChecked(hasHeader);
    // If the caller asked for automatic header handling, the box shows the state but cannot be
    // changed.
    m_headerCheck->setEnabled(!m_bAutoHeader);
    // Records count from 0 inside and from 1 on screen: the first of three reads "1/3", an empty
    // file "0/0".
    m_info->setText(QStringLiteral("%1/%2").arg(n == 0 ? 0 : m_currRecord + 1).arg(n));
    m_import->setEnabled(n != 0);
    reloadTable();
}

// Fills one row per field of the current record. Items and pop-ups that exist are reused, and
// m_reloading turns away a nested call.
void CATextFileDialogController::reloadTable()
{
    if (!m_delimitedText || m_reloading) {
        return;
    }
    m_reloading = true;
    const int rows = int(m_delimitedText->fieldsCount());
    m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QString data = dataStringForRow(row);
        const QString header = headerStringForRow(row);
        auto set = [&](int column, const QString &text) {
            auto *item = m_tableView->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                m_tableView->setItem(row, column, item);
            }
            item->setText(text);
        };
        set(NumberColumn, QString::number(row + 1));
        set(HeaderColumn, header);
        set(DataColumn, data);
        // Reuse matters here: keyChange() reloads the table from within a pop-up's own signal, and
        // replacing the pop-ups at that point would delete the sender.
        auto *keys = qobject_cast<QComboBox *>(m_tableView->cellWidget(row, KeysColumn));
        if (!keys) {
            keys = new QComboBox;
            for (const QString &key : std::as_const(m_keys)) {
                // The item shows the translated key, while the key itself is found in m_keys at
                // the same index. The tag given to keyChange() is that index.
                keys->addItem(vmTextFileDialogController(key.toLatin1().constData()));
            }
            connect(keys, &QComboBox::activated, this, [this, keys](int tag) {
                // The row is looked up from the pop-up when the choice is made, so the connection
                // does not depend on the row number it was created with.
                for (int r = 0; r < m_tableView->rowCount(); ++r) {
                    if (m_tableView->cellWidget(r, KeysColumn) == keys) {
                        m_tableView->selectRow(r);
                        keyChange(r, tag);
                        return;
                    }
                }
            });
            m_tableView->setCellWidget(row, KeysColumn, keys);
        }
        // The key is always found: updateKeys() adds the registry's own keys to m_keys, and
        // keyChange() inserts keys taken from there.
        keys->setCurrentIndex(int(m_keys.indexOf(keyForRow(row))));
        const int lines = int(qMax(data.count(QLatin1Char('\n')), header.count(QLatin1Char('\n')))) + 1;
        m_tableView->setRowHeight(row, qMax(m_tableView->verticalHeader()->minimumSectionSize(),
                                            15 * lines + 10));
    }
    m_reloading = false;
}

} // namespace lw
