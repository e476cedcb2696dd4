/*
 * Builds the dialog once, in the constructor, and then re-uses it: a start method sets or clears
 * m_operObject, refills the previews, shows the right tab and presents the sheet. m_operObject
 * switches between two modes: while it is null, OK makes a new field, otherwise OK changes the
 * format of the selected object. Picking a table row copies its format string into the line edit
 * of the same tab, and OK reads the line edit, so a format typed by hand counts as well. dialogOK
 * and dialogCancel both clear m_operObject before they close the sheet.
 */
#include "CCSmartFieldEditor.h"

#include "CCHelpButton.h"

#include "CCDocView.h"
#include "CCDocument.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTSmartField.h"
#include "LabelBuilder.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "TextualObjectInserting.h"
#include "UndoManager.h"
#include "WindowFrame.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lw {

namespace {

// Kept untranslated in the header item's user data, so the column has a fixed key whatever title
// Strings::cc returns for it.
const QString kDescriptionColumn = QStringLiteral("Description");

// Keys must be Latin-1 literals: each byte of a UTF-8 sequence would become a character of its own
// before the lookup.
QString ccSmartFieldEditor(const char *key)
{
    return Strings::cc(QString::fromLatin1(key));
}

QTableWidget *makeTableSmartFieldEditor(const QString &previewTitle, QWidget *parent)
{
    auto *table = new QTableWidget(0, 2, parent);
    table->setHorizontalHeaderLabels({previewTitle, ccSmartFieldEditor("Description")});
    table->horizontalHeaderItem(1)->setData(Qt::UserRole, kDescriptionColumn);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Together with SelectRows this keeps the selected cells within one row, which lets
    // tableSelectionChanged take the row from the first selected item.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this a double click would open a cell editor, while here it stands for OK.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // The preview takes the room; the description keeps its width.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return table;
}

// Row i shows formats[i], and this index is the sole link from a row back to its format string,
// because column 0 holds the preview. The table must therefore not be sorted or get extra rows.
void fillTable(QTableWidget *table, const QList<SmartFieldFormat> &formats,
               const std::function<QString(const QString &)> &preview)
{
    // While blocked, the table emits no itemSelectionChanged, so a refill cannot write a format
    // into the line edit.
    const QSignalBlocker blocker(table);
    table->setRowCount(int(formats.size()));
    for (int row = 0; row < int(formats.size()); ++row) {
        // setItem takes ownership and deletes the item it replaces, so repeated refills do not
        // pile up items.
        table->setItem(row, 0, new QTableWidgetItem(preview(formats.at(row).format)));
        table->setItem(row, 1, new QTableWidgetItem(formats.at(row).description));
    }
}

// A row outside the table, such as -1, just clears the selection. Unless the caller blocks the
// table's signals, the change reaches tableSelectionChanged and replaces the text of the line
// edit.
void selectRow(QTableWidget *table, int row)
{
    table->clearSelection();
    if (row >= 0 && row < table->rowCount()) {
        table->selectRow(row);
    }
}

} // namespace

// A null canvas gives a dialog without a parent. The format lists must be loaded before
// buildWindow runs, because it ends in reloadTables, which reads them.
CCSmartFieldEditor::CCSmartFieldEditor(CCDocView *canvas)
    : QDialog(canvas ? canvas->window() : nullptr), m_canvas(canvas),
      m_dateTimeFormats(SmartFieldFormats::dateTimeFormats()),
      m_pageFormats(SmartFieldFormats::pageFormats())
{
    setObjectName(QStringLiteral("SmartFieldEditor"));
    buildWindow();
}

CCSmartFieldEditor::~CCSmartFieldEditor() = default;

void CCSmartFieldEditor::buildWindow()
{
    m_tabView = new QTabWidget(this);
    // The label, field and table come in as references to pointers, so one lambda can fill the
    // members of either tab.
    const auto makeTab = [this](const QString &title, QLabel *&label, QLineEdit *&field,
                                QTableWidget *&table, const QString &previewTitle) {
        auto *page = new QWidget(m_tabView);
        auto *grid = new QGridLayout(page);
        label = lableFor(ccSmartFieldEditor("Format"), colonLabel, page);
        field = new QLineEdit(page);
        table = makeTableSmartFieldEditor(previewTitle, page);
        grid->addWidget(label, 0, 0);
        grid->addWidget(field, 0, 1);
        grid->addWidget(table, 1, 0, 1, 2);
        // A literal "&" in a tab title; Qt would take it for a mnemonic.
        m_tabView->addTab(page, QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        QTableWidget *t = table;
        connect(t, &QTableWidget::itemSelectionChanged, this,
                [this, t] { tableSelectionChanged(t); });
        // A double click on a row acts as OK.
        connect(t, &QTableWidget::cellDoubleClicked, this, [this] { dialogOK(); });
    };
    // The order of the two makeTab calls is fixed: formatFieldOfTab and tableOfTab take index 0
    // for dates and 1 for pages.
    makeTab(ccSmartFieldEditor("Date & Time"), m_labelDateTimeFormat, m_dateTimeDataFormatTextField,
            m_dateTimeFormatsTableView, ccSmartFieldEditor("Date/Time"));
    makeTab(ccSmartFieldEditor("Page Numbers"), m_labelPagesFormat, m_pagesDataFormatTextField,
            m_pagesFormatsTableView, ccSmartFieldEditor("Page Number"));

    m_labelPosition = lableFor(ccSmartFieldEditor("Position"), colonLabel, this);
    m_positionOnPagePopUpButton = new QComboBox(this);
    const QStringList titles = SmartFieldFormats::positionTitles();
    for (int i = 0; i < titles.size(); ++i) {
        // The item data counts from 1: the first title carries 1, the value that
        // startSmartFieldEditorWithCategory looks up to reset the position.
        m_positionOnPagePopUpButton->addItem(Strings::cc(titles.at(i)), i + 1);
    }

    m_buttonCancel = new QPushButton(ccSmartFieldEditor("Cancel"), this);
    m_buttonOK = new QPushButton(ccSmartFieldEditor("OK"), this);
    m_buttonOK->setDefault(true);
    connect(m_buttonCancel, &QPushButton::clicked, this, &CCSmartFieldEditor::dialogCancel);
    connect(m_buttonOK, &QPushButton::clicked, this, &CCSmartFieldEditor::dialogOK);

    auto *position = new QHBoxLayout;
    position->addWidget(m_labelPosition);
    position->addWidget(m_positionOnPagePopUpButton, 1);
    auto *buttons = new QHBoxLayout;
    auto *help = new CCHelpButton(QStringLiteral("dynamic_date_time.html"), this);
    help->setObjectName(QStringLiteral("help"));
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_buttonCancel);
    buttons->addWidget(m_buttonOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabView, 1);
    layout->addLayout(position);
    layout->addLayout(buttons);

    // Stays in place if the date list is empty; otherwise reloadTables selects row 0 and
    // tableSelectionChanged puts the first format here.
    m_dateTimeDataFormatTextField->setText(QStringLiteral("%d.%m.%y"));
    reloadTables();
    WindowFrame::resizeWithinScreen(*this, QSize(520, 380));
}

void CCSmartFieldEditor::reloadTables()
{
    // Taken once, so that all date previews show the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    fillTable(m_dateTimeFormatsTableView, m_dateTimeFormats, [&](const QString &format) {
        return SmartFieldFormats::datePreview(format, now);
    });
    const CFTCoreDoc *doc = m_canvas ? m_canvas->ftDocument() : nullptr;
    const QString author = doc ? doc->getDocumentAuthor().getData() : QString();
    const QString title = doc ? doc->getDocumentName().getData() : QString();
    const int page = currentPageNumber();
    const int count = pageCount();
    fillTable(m_pagesFormatsTableView, m_pageFormats, [&](const QString &format) {
        return SmartFieldFormats::pagePreview(format, page, count, author, title);
    });
    // A table with a selection keeps it, and its line edit keeps its text. One without, as on
    // first use or after an object whose format matched no row, gets row 0, and that also fills
    // the line edit.
    for (QTableWidget *table : {m_dateTimeFormatsTableView, m_pagesFormatsTableView}) {
        if (table->rowCount() > 0 && table->selectedItems().isEmpty()) {
            selectRow(table, 0);
        }
    }
}

int CCSmartFieldEditor::currentPageNumber() const
{
    const CFTCoreView *view = m_canvas ? m_canvas->coreView() : nullptr;
    if (!view) {
        return 1;
    }
    if (view->isMasterPageMode()) {
        // The view counts from 0 in both modes, so index 2 is shown as page 3.
        return int(view->currentMasterPage()) + 1;
    }
    return view->currentSideIndex() + 1;
}

int CCSmartFieldEditor::pageCount() const
{
    const CFTCoreDoc *doc = m_canvas ? m_canvas->ftDocument() : nullptr;
    return doc ? int(doc->getSidesCount(false)) : 0;
}

// Gives null for an index other than 0 and 1, including the -1 that QTabWidget reports when it has
// no current tab, so callers check the result.
QLineEdit *CCSmartFieldEditor::formatFieldOfTab(int tab) const
{
    if (tab == 0) {
        return m_dateTimeDataFormatTextField;
    }
    return tab == 1 ? m_pagesDataFormatTextField : nullptr;
}

QTableWidget *CCSmartFieldEditor::tableOfTab(int tab) const
{
    if (tab == 0) {
        return m_dateTimeFormatsTableView;
    }
    return tab == 1 ? m_pagesFormatsTableView : nullptr;
}

// An empty selection, such as the one selectRow passes through, leaves the line edit alone; a
// selected row overwrites whatever was typed there.
void CCSmartFieldEditor::tableSelectionChanged(QTableWidget *table)
{
    const QList<QTableWidgetItem *> items = table->selectedItems();
    if (items.isEmpty()) {
        return;
    }
    const int row = items.first()->row();
    const bool dates = table == m_dateTimeFormatsTableView;
    const QList<SmartFieldFormat> &formats = dates ? m_dateTimeFormats : m_pageFormats;
    if (row >= 0 && row < formats.size()) {
        (dates ? m_dateTimeDataFormatTextField : m_pagesDataFormatTextField)
            ->setText(formats.at(row).format);
    }
}

QString CCSmartFieldEditor::dataFormat() const
{
    const QLineEdit *field = formatFieldOfTab(m_tabView->currentIndex());
    return field ? field->text() : QString();
}

int CCSmartFieldEditor::positionFieldOnPage() const
{
    // Without a selected item currentData is an invalid variant, toInt gives 0, and positionMask
    // gets that 0.
    return SmartFieldFormats::positionMask(m_positionOnPagePopUpButton->currentData().toInt());
}

void CCSmartFieldEditor::changeTextCategory(textCategory category)
{
    // The category is kept apart from the tab because the user may switch tabs afterwards;
    // dialogOK passes both to categoryForTab to settle the final one.
    m_compTextCategory = category;
    m_tabView->setCurrentIndex(SmartFieldFormats::tabForCategory(category));
}

void CCSmartFieldEditor::startSmartFieldEditorForDateTime()
{
    // dialogOK offers the new field to the window's focus widget, so focusing the canvas here
    // decides who receives it. The page variant leaves the focus as it is.
    if (m_canvas) {
        m_canvas->setFocus(Qt::OtherFocusReason);
    }
    startSmartFieldEditorWithCategory(SmartFieldFormats::kDateTimeCategory);
}

void CCSmartFieldEditor::startSmartFieldEditorForPages()
{
    startSmartFieldEditorWithCategory(SmartFieldFormats::kLastPageCategory);
}

void CCSmartFieldEditor::startSmartFieldEditorWithCategory(textCategory category)
{
    m_operObject = nullptr;
    reloadTables();
    // An earlier edit of an existing field may have left one of the tabs disabled.
    for (int tab = 0; tab < m_tabView->count(); ++tab) {
        m_tabView->setTabEnabled(tab, true);
    }
    changeTextCategory(category);
    m_positionOnPagePopUpButton->setCurrentIndex(m_positionOnPagePopUpButton->findData(1));
    m_positionOnPagePopUpButton->setEnabled(true);
    present();
}

void CCSmartFieldEditor::startSmartFieldEditorForObject(CFTComponent *field)
{
    if (!field) {
        return;
    }
    // Set before the sheet shows, so that OK takes the branch for an existing field.
    m_operObject = field;
    reloadTables();
    changeTextCategory(field->GetTextCategory());
    // An existing field keeps its category: a format of the other tab would show nothing.
    const int tab = m_tabView->currentIndex();
    for (int other = 0; other < m_tabView->count(); ++other) {
        m_tabView->setTabEnabled(other, other == tab);
    }
    QLineEdit *formatField = formatFieldOfTab(tab);
    QTableWidget *table = tableOfTab(tab);
    if (formatField && table) {
        // Must follow reloadTables, which may select row 0 and so put the first format into this
        // line edit.
        formatField->setText(field->GetDataFormat().getData());
        const QList<SmartFieldFormat> &formats = tab == 0 ? m_dateTimeFormats : m_pageFormats;
        // The line edit already holds the field's own format; marking the matching row must not
        // write to it again.
        const QSignalBlocker blocker(table);
        selectRow(table, SmartFieldFormats::rowOfFormat(formats, formatField->text()));
    }
    // OK changes just the format of an existing field, so a position chosen here would have no
    // effect.
    m_positionOnPagePopUpButton->setEnabled(false);
    present();
}

void CCSmartFieldEditor::present()
{
    ModalPresenter::current().presentSheet(this, nullptr);
}

// Without a canvas, a document or a selection to work on, OK changes nothing and still closes the
// sheet.
void CCSmartFieldEditor::dialogOK()
{
    CCDocView *canvas = m_canvas.data();
    CFTCoreDoc *doc = canvas ? canvas->ftDocument() : nullptr;
    if (!m_operObject && doc) {
        const textCategory category =
            SmartFieldFormats::categoryForTab(m_compTextCategory, m_tabView->currentIndex());
        std::unique_ptr<CFTSmartField> field = SmartFieldFormats::makeField(
            *doc, category, dataFormat(), currentPageNumber(), pageCount());
        // focusWidget gives the child that last had the focus in the document window, even while
        // this dialog is the active window.
        QWidget *main = canvas->window();
        auto *first = dynamic_cast<TextualObjectInserting *>(main ? main->focusWidget() : nullptr);
        // On true the view has taken the field over, so the unique_ptr must let go of it. On
        // false, or when the focus widget is no TextualObjectInserting, the field is deleted at
        // the end of this block.
        if (first && first->insertTextualObject(field.get(), this)) {
            field.release();
        }
    } else if (m_operObject && canvas && canvas->coreView() && canvas->document()) {
        const auto &selection = canvas->coreView()->selection();
        if (!selection.empty()) {
            canvas->setDataFormat(dataFormat(), selection.front());
            canvas->document()->undoManager().setActionName(ccSmartFieldEditor("Set Data Format"));
        }
    }
    // The dialog outlives this run, while the object belongs to the document and may be gone by
    // the next one.
    m_operObject = nullptr;
    accept();
}

void CCSmartFieldEditor::dialogCancel()
{
    m_operObject = nullptr;
    reject();
}

} // namespace lw
