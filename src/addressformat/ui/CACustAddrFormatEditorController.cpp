#include "CACustAddrFormatEditorController.h"

#include "CAddressFormat.h"
#include "CATextCellMatrix.h"
#include "CCHelpButton.h"
#include "CATrashImageView.h"
#include "LabelBuilder.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace lw {

namespace {

constexpr QSize kListSize(440, 300);
constexpr QSize kDesignSize(599, 433);
// The top of each face's row of buttons; the help button sits at its left end.
constexpr int kListButtonsTop = 260;
constexpr int kDesignButtonsTop = 390;
constexpr int kButtonHeight = 28;

QString vmCustAddrFormatEditorController(const char *key)
{
    return Strings::vm(QString::fromUtf8(key));
}

QPushButton *button(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    setLable(text, b);
    b->setGeometry(geometry);
    return b;
}

QLabel *errorLabel(const QRect &geometry, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: #b00020;"));
    label->hide();
    return label;
}

} // namespace

CACustAddrFormatEditorController::CACustAddrFormatEditorController(Vocabulary vocabulary,
                                                                   UserDefaults &defaults,
                                                                   QWidget *parent)
    : QDialog(parent), m_vocabulary(std::move(vocabulary)), m_store(defaults)
{
    setObjectName(QStringLiteral("CustomAddressFormat"));
    setWindowTitle(Strings::vm(QStringLiteral("Customize Address Panel")));
    setWindowModality(Qt::WindowModal);
    m_tabView = new QStackedWidget(this);
    auto *listFace = new QWidget;
    auto *designFace = new QWidget;
    buildListFace(listFace);
    buildDesignFace(designFace);
    m_tabView->addWidget(listFace);
    m_tabView->addWidget(designFace);
    // One button for both faces, above them; the help's page on address panels.
    m_helpButton = new CCHelpButton(QStringLiteral("address_panels.html"), this);
    m_helpButton->setObjectName(QStringLiteral("help"));
    displaySelectionView();
    reloadTable();
    m_addButton->setFocus();
}

CACustAddrFormatEditorController::~CACustAddrFormatEditorController() = default;

void CACustAddrFormatEditorController::buildListFace(QWidget *face)
{
    lableFor(vmCustAddrFormatEditorController("Template Name"), colonLabel, face)->setGeometry(20, 10, 400, 20);
    m_table = new QListWidget(face);
    m_table->setAccessibleName(vmCustAddrFormatEditorController("Template Name"));
    m_table->setGeometry(20, 32, 400, 190);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_table, &QListWidget::itemDoubleClicked, this, [this] { doEditCustomFormat(); });
    m_listError = errorLabel(QRect(20, 224, 400, 32), face);
    m_addButton = button(lableFor(vmCustAddrFormatEditorController("Add"), ellipsisLabel), QRect(52, kListButtonsTop, 68, kButtonHeight), face);
    m_editButton = button(lableFor(vmCustAddrFormatEditorController("Edit"), ellipsisLabel), QRect(124, kListButtonsTop, 68, kButtonHeight), face);
    m_removeButton = button(vmCustAddrFormatEditorController("Remove"), QRect(196, kListButtonsTop, 76, kButtonHeight), face);
    m_applyButton = button(vmCustAddrFormatEditorController("Apply"), QRect(278, kListButtonsTop, 68, kButtonHeight), face);
    m_closeButton = button(vmCustAddrFormatEditorController("Close"), QRect(350, kListButtonsTop, 70, kButtonHeight), face);
    connect(m_addButton, &QPushButton::clicked, this, [this] { doAddCustomFormat(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { doEditCustomFormat(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { doDeleteCustomFormat(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { onApplyButton(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { onOkButton(); });
}

void CACustAddrFormatEditorController::buildDesignFace(QWidget *face)
{
    lableFor(vmCustAddrFormatEditorController("Address Template Name"), colonLabel, face)->setGeometry(20, 12, 204, 20);
    m_nameField = new QLineEdit(face);
    m_nameField->setGeometry(226, 10, 250, 24);
    auto *description = lableFor(
        vmCustAddrFormatEditorController("Drag the fields into the cells in the order as they'll appear in the address panel."),
        plainLabel, face);
    description->setWordWrap(true);
    description->setGeometry(20, 40, 560, 34);

    m_palette = new CATextCellMatrix(CATextCellMatrix::Kind::Palette);
    m_palette->setLabelProvider(m_vocabulary.labelFor);
    m_paletteScroll = new QScrollArea(face);
    m_paletteScroll->setWidget(m_palette);
    m_paletteScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_paletteScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_paletteScroll->setGeometry(20, 80, m_palette->cellWidth() + 20, 300);
    // The grid and what lies right of the palette move over by as much as its labels widen it.
    m_paletteWidening = m_palette->cellWidth() - CATextCellMatrix::kCellWidth;
    const int gridLeft = 140 + m_paletteWidening;

    m_gridView = new CATextCellMatrix(CATextCellMatrix::Kind::Grid, face);
    m_gridView->setGrid(&m_grid);
    m_gridView->setLabelProvider(m_vocabulary.labelFor);
    m_gridView->move(gridLeft, 80);

    m_trash = new CATrashImageView(face);
    m_trash->move(gridLeft + m_gridView->width() - m_trash->width(), 80 + m_gridView->height() + 12);
    m_designError = errorLabel(QRect(gridLeft, 273, 360, 100), face);

    auto *clear = button(vmCustAddrFormatEditorController("Clear"), QRect(52, kDesignButtonsTop, 90, kButtonHeight), face);
    auto *cancel = button(vmCustAddrFormatEditorController("Cancel"), QRect(390 + m_paletteWidening, kDesignButtonsTop, 90, kButtonHeight), face);
    auto *ok = button(vmCustAddrFormatEditorController("OK"), QRect(490 + m_paletteWidening, kDesignButtonsTop, 90, kButtonHeight), face);
    ok->setDefault(true);
    connect(clear, &QPushButton::clicked, this, [this] { onDesignClearButton(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onDesignCancelButton(); });
    connect(ok, &QPushButton::clicked, this, [this] { onDesignOkButton(); });

    // Undo and Redo of the grid (Clear), while the design face shows.
    const auto gridStep = [this](const char *key, void (UndoManager::*step)()) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, step] {
            if (this->face() != DesignFace)
                return;
            m_gridUndo.closeOpenGroups();
            (m_gridUndo.*step)();
            m_gridView->update();
        });
        addAction(action);
    };
    // The same keys as Edit > Undo and Redo.
    gridStep("Ctrl+Z", &UndoManager::undo);
    gridStep("Ctrl+Shift+Z", &UndoManager::redo);

    for (CATextCellMatrix *matrix : {m_palette, m_gridView}) {
        connect(matrix, &CATextCellMatrix::dragStarted, this,
                &CACustAddrFormatEditorController::startDrag);
    }
    // The field travelling with the pointer.
    m_dragImage = new QLabel(face);
    m_dragImage->setFixedSize(m_palette->cellWidth(), CATextCellMatrix::kCellHeight);
    m_dragImage->setStyleSheet(QStringLiteral(
        "background: rgba(226,234,248,220); border: 1px solid #96a0b4; border-radius: 4px;"
        "padding-left: 3px; font-size: 10px;"));
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->hide();
}

void CACustAddrFormatEditorController::setDefaultFormatProvider(
    std::function<std::unique_ptr<CAddressFormat>()> provider)
{
    m_defaultFormat = std::move(provider);
}

void CACustAddrFormatEditorController::setApplyHandler(
    std::function<void(int, const QString &)> handler)
{
    m_apply = std::move(handler);
}

void CACustAddrFormatEditorController::setFormatsChangedHandler(std::function<void()> handler)
{
    m_changed = std::move(handler);
}

void CACustAddrFormatEditorController::showSheet()
{
    reloadTable();
    displaySelectionView();
    open();
}

CACustAddrFormatEditorController::Face CACustAddrFormatEditorController::face() const
{
    return Face(m_tabView->currentIndex());
}

int CACustAddrFormatEditorController::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_table->selectedItems();
    return selected.isEmpty() ? -1 : m_table->row(selected.first());
}

void CACustAddrFormatEditorController::selectRow(int row)
{
    m_table->clearSelection();
    if (row >= 0 && row < m_table->count()) {
        m_table->setCurrentRow(row);
        m_table->scrollToItem(m_table->item(row));
    }
    updateCtrl();
}

QString CACustAddrFormatEditorController::errorText() const
{
    const QLabel *label = face() == DesignFace ? m_designError : m_listError;
    return !label->isHidden() ? label->text() : QString();
}

void CACustAddrFormatEditorController::reloadTable()
{
    const int selected = selectedRow();
    m_table->clear();
    for (const PropertyList &entry : m_store.formats())
        m_table->addItem(entry.value(QStringLiteral("FormatName")).toString());
    if (selected >= 0 && selected < m_table->count())
        m_table->setCurrentRow(selected);
    if (m_store.isDamaged()) {
        showError(QStringLiteral("The saved custom address formats could not be read; "
                                 "a new format replaces them."));
    }
    updateCtrl();
}

void CACustAddrFormatEditorController::updateCtrl()
{
    const bool rows = m_table->count() > 0;
    m_removeButton->setEnabled(rows);
    m_editButton->setEnabled(rows);
}

void CACustAddrFormatEditorController::placeHelpButton()
{
    const int top = face() == DesignFace ? kDesignButtonsTop : kListButtonsTop;
    m_helpButton->move(20, top + (kButtonHeight - m_helpButton->height()) / 2);
    m_helpButton->raise();
}

void CACustAddrFormatEditorController::displayTemplateView()
{
    m_tabView->setCurrentIndex(DesignFace);
    setFixedSize(kDesignSize + QSize(m_paletteWidening, 0));
    m_tabView->setGeometry(rect());
    placeHelpButton();
    updateCtrl();
}

void CACustAddrFormatEditorController::displaySelectionView()
{
    m_tabView->setCurrentIndex(ListFace);
    setFixedSize(kListSize);
    m_tabView->setGeometry(rect());
    placeHelpButton();
    updateCtrl();
}

void CACustAddrFormatEditorController::showError(const QString &text)
{
    QLabel *label = face() == DesignFace ? m_designError : m_listError;
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void CACustAddrFormatEditorController::notifyChanged()
{
    if (m_changed)
        m_changed();
}

void CACustAddrFormatEditorController::fillFromDefault()
{
    m_grid.clear();
    std::unique_ptr<CAddressFormat> tree = m_defaultFormat ? m_defaultFormat() : nullptr;
    if (tree) {
        m_grid.fill(CustomFormatGrid::descriptionFromTree(*tree, m_vocabulary.keyFor),
                    m_vocabulary.categoryFor, m_vocabulary.keyFor);
    }
    m_gridView->update();
}

void CACustAddrFormatEditorController::doAddCustomFormat()
{
    const int index = m_store.add(vmCustAddrFormatEditorController("Untitled"));
    if (index < 0) {
        showError(m_store.lastError());
        return;
    }
    showError({});
    notifyChanged();
    reloadTable();
    m_gridUndo.removeAllActions();
    fillFromDefault();
    m_editingIndex = index;
    selectRow(index);
    m_nameField->setText(m_store.nameAt(index));
    displayTemplateView();
    showError({});
    m_isAddNew = true;
}

void CACustAddrFormatEditorController::doEditCustomFormat()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QList<PropertyList> formats = m_store.formats();
    if (row >= formats.size())
        return;
    m_editingIndex = row;
    m_gridUndo.removeAllActions();
    const QStringList problems =
        m_grid.fill(formats.at(row), m_vocabulary.categoryFor, m_vocabulary.keyFor);
    m_gridView->update();
    m_nameField->setText(formats.at(row).value(QStringLiteral("FormatName")).toString());
    displayTemplateView();
    showError(problems.isEmpty()
                  ? QString()
                  : QStringLiteral("This saved format is damaged; left out: %1.")
                        .arg(problems.join(QStringLiteral("; "))));
    m_isAddNew = false;
}

void CACustAddrFormatEditorController::doDeleteCustomFormat()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const int next = m_store.remove(row);
    showError(m_store.lastError());
    m_table->clearSelection();
    reloadTable();
    selectRow(next);
    notifyChanged();
    updateCtrl();
}

void CACustAddrFormatEditorController::onOkButton()
{
    hide();
    done(QDialog::Accepted);
}

void CACustAddrFormatEditorController::reject()
{
    if (face() == DesignFace)
        onDesignCancelButton();
    else
        onOkButton();
}

void CACustAddrFormatEditorController::onApplyButton()
{
    const int row = selectedRow();
    if (row < 0) {
        onOkButton();
        return;
    }
    m_editingIndex = row;
    const QString title = m_store.nameAt(row);
    onOkButton();
    if (m_apply)
        m_apply(row, title);
}

void CACustAddrFormatEditorController::onDesignOkButton()
{
    const PropertyList description = m_grid.description(m_nameField->text(), m_vocabulary.keyFor);
    if (!m_store.replace(m_editingIndex, description)) {
        // The design stays on screen, so nothing the user made is lost.
        showError(m_store.lastError());
        return;
    }
    notifyChanged();
    reloadTable();
    m_isAddNew = false;
    displaySelectionView();
    showError({});
}

void CACustAddrFormatEditorController::onDesignCancelButton()
{
    if (m_isAddNew) {
        selectRow(m_editingIndex);
        doDeleteCustomFormat();
        m_isAddNew = false;
    }
    displaySelectionView();
}

void CACustAddrFormatEditorController::onDesignClearButton()
{
    m_grid.clearWithUndo(m_gridUndo, Strings::vm(QStringLiteral("CLEAR_TEMPLATE")));
    m_gridView->setHighlight({});
    m_gridView->update();
}

// Dragging ------------------------------------------------------------------------------------

bool CACustAddrFormatEditorController::isOver(const QWidget *widget, QPoint globalPos) const
{
    return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos));
}

void CACustAddrFormatEditorController::startDrag(CATextCellMatrix *source, int category, int row,
                                                 int column, QPoint globalPos)
{
    m_drag.active = true;
    m_drag.category = category;
    m_drag.source = source == m_gridView ? CustomFormatGrid::Cell{row, column}
                                         : CustomFormatGrid::Cell{};
    m_gridView->setDragSource(m_drag.source);
    m_dragImage->setText(source->labelFor(category));
    m_dragImage->raise();
    m_dragImage->show();
    // The pointer is followed wherever it goes until the button is let go.
    qApp->installEventFilter(this);
    moveDrag(globalPos);
}

bool CACustAddrFormatEditorController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_drag.active && watched->isWidgetType()) {
        if (event->type() == QEvent::MouseMove) {
            moveDrag(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            endDrag(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CACustAddrFormatEditorController::hideEvent(QHideEvent *event)
{
    // A drag cut short by the sheet closing lands nowhere.
    if (m_drag.active)
        endDrag(mapToGlobal(QPoint(-1000, -1000)));
    QDialog::hideEvent(event);
}

void CACustAddrFormatEditorController::moveDrag(QPoint globalPos)
{
    if (!m_drag.active)
        return;
    QWidget *face = m_dragImage->parentWidget();
    m_dragImage->move(face->mapFromGlobal(globalPos) -
                      QPoint(m_dragImage->width() / 2, CATextCellMatrix::kCellHeight / 2));
    m_gridView->setHighlight(isOver(m_gridView, globalPos)
                                 ? m_gridView->cellAt(m_gridView->mapFromGlobal(globalPos))
                                 : CustomFormatGrid::Cell{});
    m_trash->setDragOver(isOver(m_trash, globalPos));
}

void CACustAddrFormatEditorController::endDrag(QPoint globalPos)
{
    if (!m_drag.active)
        return;
    const Drag drag = m_drag;
    m_drag = {};
    qApp->removeEventFilter(this);
    m_dragImage->hide();
    m_trash->setDragOver(false);
    m_gridView->setHighlight({});
    m_gridView->setDragSource({});
    if (isOver(m_trash, globalPos) || isOver(m_paletteScroll->viewport(), globalPos)) {
        // Back to the palette or into the trash: a grid field leaves the format.
        m_grid.removeDragged(drag.source);
    } else if (isOver(m_gridView, globalPos)) {
        const CustomFormatGrid::Cell target =
            m_gridView->cellAt(m_gridView->mapFromGlobal(globalPos));
        m_grid.drop(drag.category, drag.source, target);
        m_gridUndo.removeAllActions();
    }
    m_gridView->update();
}

} // namespace lw
