#include "CALayoutController.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"
#include "LayoutListModel.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace lw {

namespace {

const QString kSplitterPositionKey = QStringLiteral("CVPaperSplitterPosition");

QString captionLayoutController(const QString &key)
{
    return Strings::vm(key) + u':';
}

QString ellipsis(const QString &key)
{
    return Strings::vm(key) + QChar(0x2026);
}

QTableView *makeTable(QAbstractItemModel *model, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::StrongFocus);
    table->setAttribute(Qt::WA_MacShowFocusRect, false);
    table->setAlternatingRowColors(true);
    return table;
}

void fillCombo(QComboBox *combo, const QStringList &titles, const QString &chosen)
{
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(titles);
    // "Standard Papers" stands apart from the makers of label products.
    if (titles.size() > 2 &&
        titles.contains(LayoutChooser::manufacturerTitle(QStringLiteral("Standard Papers"))) &&
        combo->objectName() == QLatin1String("manufacturerPopup")) {
        combo->insertSeparator(2);
    }
    const int index = chosen.isEmpty() ? 0 : combo->findText(chosen);
    combo->setCurrentIndex(index < 0 ? 0 : index);
    combo->blockSignals(false);
}

} // namespace

CALayoutController::CALayoutController(QWidget *parent) : QWidget(parent)
{
    buildInterface();
    connect(&m_chooser, &LayoutChooser::selectionChanged, this,
            &CALayoutController::syncFromChooser);
}

CALayoutController::~CALayoutController() = default;

void CALayoutController::buildInterface()
{
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    m_selectionSplitView = new QSplitter(Qt::Vertical, this);
    m_selectionSplitView->setChildrenCollapsible(true);
    columns->addWidget(m_selectionSplitView, 1);

    auto *left = new QWidget(m_selectionSplitView);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    // Filters and search above the lists.
    auto *filters = new QHBoxLayout;
    m_manufacturerLabel = new QLabel(captionLayoutController(QStringLiteral("Manufacturer")), left);
    m_manufacturerPopup = new QComboBox(left);
    m_manufacturerPopup->setObjectName(QStringLiteral("manufacturerPopup"));
    m_paperSizeLabel = new QLabel(captionLayoutController(QStringLiteral("Paper Size")), left);
    m_paperSizePopup = new QComboBox(left);
    m_paperSizePopup->setObjectName(QStringLiteral("paperSizePopup"));
    m_typeLabel = new QLabel(captionLayoutController(QStringLiteral("Type")), left);
    m_typePopup = new QComboBox(left);
    m_typePopup->setObjectName(QStringLiteral("typePopup"));
    for (QWidget *w :
         {static_cast<QWidget *>(m_manufacturerLabel), static_cast<QWidget *>(m_manufacturerPopup),
          static_cast<QWidget *>(m_paperSizeLabel), static_cast<QWidget *>(m_paperSizePopup),
          static_cast<QWidget *>(m_typeLabel), static_cast<QWidget *>(m_typePopup)}) {
        filters->addWidget(w);
    }
    filters->addStretch(1);
    filters->addWidget(new QLabel(captionLayoutController(QStringLiteral("Search")), left));
    m_search = new QLineEdit(left);
    m_search->setClearButtonEnabled(true);
    m_search->setObjectName(QStringLiteral("search"));
    filters->addWidget(m_search);
    leftLayout->addLayout(filters);

    m_tabView = new QTabWidget(left);
    const QString tabTitles[3] = {Strings::vm(QStringLiteral("Predefined")),
                                  Strings::vm(QStringLiteral("Custom")),
                                  Strings::vm(QStringLiteral("Recently Used"))};
    QWidget *pages[3];
    for (int tab = 0; tab < 3; ++tab) {
        pages[tab] = new QWidget(m_tabView);
        auto *pageLayout = new QVBoxLayout(pages[tab]);
        m_models[tab] = new LayoutListModel(m_chooser, LayoutChooser::Tab(tab), this);
        m_tables[tab] = makeTable(m_models[tab], pages[tab]);
        m_tables[tab]->setAccessibleName(tabTitles[tab]);
        pageLayout->addWidget(m_tables[tab], 1);
        m_tabView->addTab(pages[tab], tabTitles[tab]);
    }
    leftLayout->addWidget(m_tabView, 1);

    auto makeButton = [this](const QString &title, const QString &name, QWidget *parent) {
        auto *b = new QPushButton(title, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    // Predefined: Create Custom; Custom: Create New, Duplicate, Edit, Delete; Recent: Clear.
    auto *predefButtons = new QHBoxLayout;
    m_btnCreateCustom = makeButton(ellipsis(QStringLiteral("Create Custom")),
                                   QStringLiteral("Create Custom"), pages[0]);
    m_chkUseWindow = new QCheckBox(Strings::vm(QStringLiteral("Use Window")), pages[0]);
    predefButtons->addWidget(m_btnCreateCustom);
    predefButtons->addWidget(m_chkUseWindow);
    predefButtons->addStretch(1);
    static_cast<QVBoxLayout *>(pages[0]->layout())->addLayout(predefButtons);

    auto *customButtons = new QHBoxLayout;
    m_btnCreateNew =
        makeButton(ellipsis(QStringLiteral("Create New")), QStringLiteral("Create New"), pages[1]);
    m_btnDuplicate =
        makeButton(Strings::vm(QStringLiteral("Duplicate")), QStringLiteral("Duplicate"), pages[1]);
    m_btnEdit = makeButton(ellipsis(QStringLiteral("Edit")), QStringLiteral("Edit"), pages[1]);
    m_btnDelete =
        makeButton(Strings::vm(QStringLiteral("Delete")), QStringLiteral("Delete"), pages[1]);
    for (QPushButton *b : {m_btnCreateNew, m_btnDuplicate, m_btnEdit, m_btnDelete}) {
        customButtons->addWidget(b);
    }
    customButtons->addStretch(1);
    static_cast<QVBoxLayout *>(pages[1]->layout())->addLayout(customButtons);

    auto *recentButtons = new QHBoxLayout;
    m_btnClearList = makeButton(Strings::vm(QStringLiteral("Clear List")),
                                QStringLiteral("Clear List"), pages[2]);
    recentButtons->addWidget(m_btnClearList);
    recentButtons->addStretch(1);
    static_cast<QVBoxLayout *>(pages[2]->layout())->addLayout(recentButtons);

    m_modelsTextView = new QPlainTextEdit(m_selectionSplitView);
    m_modelsTextView->setAccessibleName(Strings::vm(QStringLiteral("Models")));
    m_modelsTextView->setReadOnly(true);
    // The stored divider may leave it as little as 20 pixels.
    m_modelsTextView->setMinimumHeight(1);
    m_selectionSplitView->addWidget(left);
    m_selectionSplitView->addWidget(m_modelsTextView);

    m_sideArea = new QWidget(this);
    m_sideArea->setLayout(new QVBoxLayout);
    m_sideArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_sideArea->hide();
    columns->addWidget(m_sideArea);

    m_buttonBox = new QDialogButtonBox(this);
    QPushButton *ok =
        m_buttonBox->addButton(Strings::vm(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    QPushButton *cancel =
        m_buttonBox->addButton(Strings::vm(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    m_buttonBox->hide();
    outer->addWidget(m_buttonBox);

    // The user's actions.
    for (int tab = 0; tab < 3; ++tab) {
        connect(m_tables[tab]->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, tab] { userSelected(LayoutChooser::Tab(tab)); });
        // A reset model gets a fresh selection state: the chooser's is shown again.
        connect(m_models[tab], &QAbstractItemModel::modelReset, this,
                &CALayoutController::syncFromChooser, Qt::QueuedConnection);
        connect(m_tables[tab], &QAbstractItemView::doubleClicked, this,
                &CALayoutController::layoutActivated);
    }
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_syncing) {
            m_chooser.setCurrentTab(LayoutChooser::Tab(index));
        }
    });
    connect(m_manufacturerPopup, &QComboBox::activated, this,
            [this] { m_chooser.setManufacturerFilter(m_manufacturerPopup->currentText()); });
    connect(m_paperSizePopup, &QComboBox::activated, this,
            [this] { m_chooser.setPaperSizeFilter(m_paperSizePopup->currentText()); });
    connect(m_typePopup, &QComboBox::activated, this,
            [this] { m_chooser.setTypeFilter(m_typePopup->currentText()); });
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_chooser.search(text); });
    connect(m_chkUseWindow, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing) {
            m_chooser.setUseWindow(on);
        }
    });
    connect(m_btnCreateCustom, &QPushButton::clicked, this, &CALayoutController::btnCreateCustom);
    connect(m_btnCreateNew, &QPushButton::clicked, this, &CALayoutController::btnCreateNew);
    connect(m_btnDuplicate, &QPushButton::clicked, this, &CALayoutController::btnDuplicate);
    connect(m_btnEdit, &QPushButton::clicked, this, &CALayoutController::btnEdit);
    connect(m_btnDelete, &QPushButton::clicked, this, &CALayoutController::btnDelete);
    connect(m_btnClearList, &QPushButton::clicked, this, &CALayoutController::clearRecents);
    connect(ok, &QPushButton::clicked, this, &CALayoutController::btnOK);
    connect(cancel, &QPushButton::clicked, this, &CALayoutController::btnCancel);
    connect(m_selectionSplitView, &QSplitter::splitterMoved, this, [this] {
        // Only a divider the user moved is remembered.
        if (!m_wasSplitView && m_modelsTextView->height() > 0) {
            UserDefaults::shared().setReal(kSplitterPositionKey, m_modelsTextView->height() + 2);
            UserDefaults::shared().save();
        }
        m_wasSplitView = false;
    });
}

QPushButton *CALayoutController::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void CALayoutController::setDialogButtonsVisible(bool visible)
{
    m_buttonBox->setVisible(visible);
}

// ---- Binding ---------------------------------------------------------------------------------

void CALayoutController::fillPopups()
{
    const bool labels = m_chooser.hasPaperSizePopup();
    m_manufacturerLabel->setVisible(m_chooser.hasManufacturerPopup());
    m_manufacturerPopup->setVisible(m_chooser.hasManufacturerPopup());
    m_paperSizeLabel->setVisible(labels);
    m_paperSizePopup->setVisible(labels);
    m_typeLabel->setVisible(m_chooser.hasTypePopup());
    m_typePopup->setVisible(m_chooser.hasTypePopup());
    m_chkUseWindow->setVisible(m_chooser.docType() == documentTypeEnvelope);
    fillCombo(m_manufacturerPopup, m_chooser.manufacturerTitles(), m_chooser.manufacturerFilter());
    fillCombo(m_paperSizePopup, m_chooser.paperSizeTitles(), m_chooser.paperSizeFilter());
    fillCombo(m_typePopup, m_chooser.typeTitles(), m_chooser.typeFilter());
}

void CALayoutController::setupFromDocument(CADocument *document)
{
    m_wasSplitView = false;
    m_document = document;
    const CFTCoreDoc *core = document ? document->ftDocument() : nullptr;
    m_chooser.setDocumentType(core ? core->getDocumentType() : documentTypeUnknown);
    m_chooser.selectPopups();
    fillPopups();
    if (core) {
        if (const auto layout = document->layoutFromDocument()) {
            m_chooser.selectDocumentLayout(*layout, document->isPredefLayout());
        }
    }
    syncFromChooser();
}

void CALayoutController::setupFromAssistant(documentType type)
{
    m_wasSplitView = false;
    m_document = nullptr;
    m_chooser.setDocumentType(type);
    m_chooser.selectPopups();
    fillPopups();
    const LayoutList *recent = CATemplateFormat::sharedRecentLayouts(type);
    std::shared_ptr<CATemplateFormat> start =
        recent && !recent->isEmpty() ? recent->first() : CAEnvironment::defaultLayout(type);
    m_chooser.selectStartLayout(start.get());
    syncFromChooser();
}

void CALayoutController::selectPopups()
{
    m_chooser.selectPopups();
    fillPopups();
}

void CALayoutController::setPopups()
{
    m_chooser.setPopups();
}

std::shared_ptr<CATemplateFormat> CALayoutController::getSelectedFormat() const
{
    return m_chooser.getSelectedFormat();
}

// ---- Selection -------------------------------------------------------------------------------

void CALayoutController::userSelected(LayoutChooser::Tab tab)
{
    if (m_syncing) {
        return;
    }
    const QModelIndexList rows = m_tables[tab]->selectionModel()->selectedRows();
    m_chooser.selectRow(tab, rows.isEmpty() ? -1 : rows.first().row());
}

void CALayoutController::syncFromChooser()
{
    m_syncing = true;
    for (int tab = 0; tab < 3; ++tab) {
        QTableView *table = m_tables[tab];
        const int row = m_chooser.selectedRow(LayoutChooser::Tab(tab));
        const QModelIndexList current = table->selectionModel()->selectedRows();
        const int shown = current.isEmpty() ? -1 : current.first().row();
        if (row != shown) {
            if (row < 0) {
                table->clearSelection();
            } else {
                const QModelIndex index = m_models[tab]->index(row, 0);
                table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
                table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            }
        }
        if (row >= 0) {
            table->scrollTo(m_models[tab]->index(row, 0));
        }
    }
    m_tabView->setCurrentIndex(m_chooser.currentTab());
    m_btnCreateCustom->setEnabled(m_chooser.canCreateCustom());
    m_btnDuplicate->setEnabled(m_chooser.canEditCustom());
    m_btnEdit->setEnabled(m_chooser.canEditCustom());
    m_btnDelete->setEnabled(m_chooser.canEditCustom());
    m_btnCreateNew->setEnabled(m_chooser.docType() == documentTypeLabel ||
                               m_chooser.docType() == documentTypeEnvelope ||
                               m_chooser.docType() == documentTypePostcard);
    m_chkUseWindow->setEnabled(m_chooser.canUseWindow());
    m_chkUseWindow->setChecked(m_chooser.useWindow());
    m_modelsTextView->setPlainText(m_chooser.modelsText());
    m_syncing = false;
    setSplitViewPosition();
    updateFormat();
    emit selectionChanged();
}

void CALayoutController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setSplitViewPosition();
}

void CALayoutController::setSplitViewPosition()
{
    const int total = m_selectionSplitView->height();
    int models = 0;
    if (!m_chooser.modelsText().isEmpty()) {
        UserDefaults &defaults = UserDefaults::shared();
        models = defaults.contains(kSplitterPositionKey)
                     ? qMax(20, int(defaults.real(kSplitterPositionKey)))
                     : total / 3;
    }
    m_wasSplitView = true;
    m_selectionSplitView->setSizes({qMax(0, total - models), models});
    m_wasSplitView = false;
}

// ---- Custom layouts ----------------------------------------------------------------------------

void CALayoutController::startEditor(std::shared_ptr<CATemplateFormat> layout, bool createNew)
{
    if (layout) {
        m_chooser.addLayout(*layout, createNew);
    }
}

void CALayoutController::btnCreateCustom()
{
    if (const auto start = m_chooser.selectedLayout(LayoutChooser::PredefinedTab)) {
        startEditor(m_chooser.newCustomLayout(*start), true);
    }
}

void CALayoutController::btnCreateNew()
{
    std::shared_ptr<CATemplateFormat> start = CAEnvironment::defaultLayout(docType());
    if (start && start->isLabelRoll()) {
        start = CAEnvironment::defaultLayout(docType(), false);
    }
    if (start) {
        startEditor(m_chooser.newCustomLayout(*start), true);
    }
}

void CALayoutController::btnDuplicate()
{
    m_chooser.duplicateSelectedCustom();
}

void CALayoutController::btnEdit()
{
    if (const auto layout = m_chooser.selectedLayout(LayoutChooser::CustomTab)) {
        startEditor(layout->copy(), false);
    }
}

void CALayoutController::btnDelete()
{
    m_chooser.deleteSelectedCustom();
}

void CALayoutController::clearRecents()
{
    m_chooser.clearRecents();
}

// ---- Result ------------------------------------------------------------------------------------

void CALayoutController::btnOK()
{
    if (m_document) {
        if (const auto chosen = m_chooser.takeChosenLayout(m_chooser.useWindow())) {
            m_document->setLayout(chosen.get());
            m_document->updateDocView();
        }
    }
    m_chooser.saveLayouts();
    layoutOK();
}

void CALayoutController::btnCancel()
{
    m_chooser.saveLayouts();
    layoutCancel();
}

void CALayoutController::applyForDocument(CADocument &document)
{
    // Only the envelope pane has the "Use Window" switch.
    const std::optional<bool> window = docType() == documentTypeEnvelope
                                           ? std::optional<bool>(m_chooser.useWindow())
                                           : std::nullopt;
    const bool predefined = m_chooser.currentTab() == LayoutChooser::PredefinedTab;
    if (const auto chosen = m_chooser.takeChosenLayout(window)) {
        std::shared_ptr<CATemplateFormat> layout = chosen;
        // A new layout keeps the new document's orientation.
        if (predefined && document.ftDocument()) {
            layout->setHorizontal(document.ftDocument()->IsHorizontal(0, false));
        }
        const bool undo = document.undoManager().isUndoRegistrationEnabled();
        if (undo) {
            document.undoManager().disableUndoRegistration();
        }
        document.setLayout(layout.get());
        if (undo) {
            document.undoManager().enableUndoRegistration();
        }
    }
    m_chooser.saveLayouts();
}

} // namespace lw
