/*
 * Fills a two-pane browser in which the category outline on the left drives the template grid on
 * the right. A selected row leads through itemSelectionChanged to categoryChanged, which refills
 * the grid, remembers the category and emits designSelectionChanged. As long as m_first is set,
 * selections are undone and the grid stays as it is, so setFirst(false) has to precede
 * selectCategoryWithName. selectRecentDesing picks a cell by position alone and therefore belongs
 * after the category choice. The split widths are read once in the constructor and written back on
 * request.
 */
#include "CAAssistantDesingController.h"

#include "CATemplateView.h"
#include "PropertyList.h"
#include "Strings.h"
#include "TemplateCatalog.h"
#include "UserDefaults.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lw {

const QString CAAssistantDesingController::kRecentCategoryKey =
    QStringLiteral("VMRecentDesignCategory");
const QString CAAssistantDesingController::kSplitKey = QStringLiteral("VMAssistantDialogPosition");

namespace {

// Category IDs sit under this role in column 0, whichever column was clicked, so readers have to
// ask column 0.
constexpr int kIDRole = Qt::UserRole + 1;
const QString kLeftKey = QStringLiteral("split_left_part");
const QString kRightKey = QStringLiteral("split_right_part");

// Starts at the parent, so a row is not its own descendant and a null item gives false. Collapsing
// the selected row itself therefore leaves the selection alone.
bool isDescendant(const QTreeWidgetItem *item, const QTreeWidgetItem *ancestor)
{
    for (const QTreeWidgetItem *up = item ? item->parent() : nullptr; up; up = up->parent()) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

CAAssistantDesingController::CAAssistantDesingController(const TemplateCatalog &catalog,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_catalog(catalog)
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_outline = new QTreeWidget(m_splitter);
    m_outline->setColumnCount(2);
    m_outline->setHeaderHidden(true);
    // With the last section stretching, the narrow arrow column would take the spare width; it
    // stays at 22 pixels and the names get the rest.
    m_outline->header()->setStretchLastSection(false);
    m_outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outline->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_outline->header()->resizeSection(1, 22);
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_matrix = new CATemplateView(m_splitter);
    // The order fixes the indexes: 0 is the outline, 1 the templates. The stretch factor, the
    // collapsible flag and the stored widths all count on it.
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_matrix);
    m_splitter->setStretchFactor(1, 1);
    // The templates never close: they are the reason for the window.
    m_splitter->setCollapsible(1, false);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_splitter);

    // Filled before the signals are connected, so building and expanding the rows runs none of the
    // handlers below. The split is restored once both panes are in place.
    addNodes(nullptr, m_catalog.roots());
    m_outline->expandAll();
    restoreSplitPosition();

    connect(m_outline, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_first) {
            // Nothing is selected before the first showing.
            const QSignalBlocker blocker(m_outline);
            // Clearing changes the selection again, and without the blocker this handler would be
            // entered a second time from within itself.
            m_outline->clearSelection();
            return;
        }
        categoryChanged(selectedCategory());
    });
    // A selected row that vanishes under a collapsed ancestor hands the selection to that
    // ancestor, so the grid keeps matching a visible row. The same happens when nothing was
    // selected.
    connect(m_outline, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *collapsed) {
        const QList<QTreeWidgetItem *> selected = m_outline->selectedItems();
        if (selected.isEmpty() || isDescendant(selected.first(), collapsed)) {
            m_outline->setCurrentItem(collapsed);
            collapsed->setSelected(true);
        }
    });
    // Just the arrow of the My Templates row opens the folder, and only with the row selected and
    // a user folder known.
    connect(m_outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 1 && item->data(0, kIDRole).toString() == TemplateCatalog::kMyTemplatesID &&
            item->isSelected() && !m_catalog.userFolder().isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_catalog.userFolder()));
        }
    });
    connect(m_matrix, &CatalogGridView::selectionChanged, this,
            &CAAssistantDesingController::designSelectionChanged);
    connect(m_matrix, &CATemplateView::chooseRequested, this,
            &CAAssistantDesingController::chooseRequested);
}

CAAssistantDesingController::~CAAssistantDesingController() = default;

// Recurses depth first and keeps the catalogue's order; a null parent makes top-level rows, and an
// empty folder list ends the descent.
void CAAssistantDesingController::addNodes(QTreeWidgetItem *parent,
                                           const std::vector<TemplateCatalog::Category> &nodes)
{
    for (const TemplateCatalog::Category &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_outline);
        // Compared by ID because the displayed name goes through translation.
        const bool builtIn =
            node.id == TemplateCatalog::kAllID || node.id == TemplateCatalog::kMyTemplatesID;
        const QString name = Strings::vm(node.name);
        item->setText(0, builtIn ? name.toUpper() : name);
        item->setData(0, kIDRole, node.id);
        if (node.id == TemplateCatalog::kMyTemplatesID) {
            item->setText(1, QStringLiteral("\u2192"));
            item->setToolTip(1, Strings::vm(QStringLiteral("Show custom templates in the file manager.")));
        }
        addNodes(item, node.folders);
    }
}

// Visits collapsed children too, in display order, so the first row wins if an ID occurs twice.
// Null means no row carries it.
QTreeWidgetItem *CAAssistantDesingController::itemWithID(const QString &id) const
{
    for (QTreeWidgetItemIterator it(m_outline); *it; ++it) {
        if ((*it)->data(0, kIDRole).toString() == id) {
            return *it;
        }
    }
    return nullptr;
}

QString CAAssistantDesingController::selectedCategory() const
{
    const QList<QTreeWidgetItem *> selected = m_outline->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kIDRole).toString();
}

// The rows are expanded before the checks, so this happens even for an empty ID or while m_first
// is set.
void CAAssistantDesingController::selectCategoryWithName(const QString &id)
{
    m_outline->expandAll();
    // Nothing is selected before the first showing.
    if (id.isEmpty() || m_first) {
        return;
    }
    QTreeWidgetItem *item = itemWithID(id);
    if (!item) {
        item = m_outline->topLevelItem(0);
    }
    if (!item) {
        return;
    }
    // Selecting a selected row emits nothing, so the refill has to be called directly; this is how
    // the same category gets its templates listed again.
    if (item->isSelected()) {
        categoryChanged(item->data(0, kIDRole).toString());
        return;
    }
    // No direct call to categoryChanged here: the selection signal makes it, and a second one
    // would fill the grid twice.
    m_outline->setCurrentItem(item);
    item->setSelected(true);
}

// The grid is refilled before the signal goes out, because listeners asking isDesignSelected or
// getCurrentDocPath are answered from the grid. An empty ID, as after a cleared selection, leaves
// the remembered category untouched.
void CAAssistantDesingController::categoryChanged(const QString &id)
{
    m_matrix->changeTemplateCategory(m_catalog.templatePaths(id));
    if (!id.isEmpty()) {
        UserDefaults::shared().setString(kRecentCategoryKey, id);
        UserDefaults::shared().save();
    }
    emit designSelectionChanged();
}

void CAAssistantDesingController::selectRecentDesing()
{
    UserDefaults &defaults = UserDefaults::shared();
    // A row without a column names no cell, so both keys have to be present.
    if (defaults.contains(CATemplateView::kCurrentRowKey) &&
        defaults.contains(CATemplateView::kCurrentColumnKey)) {
        m_matrix->selectCell(int(defaults.integer(CATemplateView::kCurrentRowKey)),
                             int(defaults.integer(CATemplateView::kCurrentColumnKey)));
    }
}

bool CAAssistantDesingController::isDesignSelected() const
{
    // Derived from the path rather than kept as a flag, so it cannot disagree with
    // getCurrentDocPath.
    return !m_matrix->selectedTemplatePath().isEmpty();
}

QString CAAssistantDesingController::getCurrentDocPath() const
{
    return m_matrix->selectedTemplatePath();
}

void CAAssistantDesingController::clearTemplateMatrix()
{
    m_matrix->clearMatrix();
}

void CAAssistantDesingController::showEvent(QShowEvent *event)
{
    // Set at the first showing and not reset, so the widths can still be saved after the window is
    // hidden.
    m_splitShown = true;
    QWidget::showEvent(event);
}

void CAAssistantDesingController::saveSplitPosition()
{
    const QList<int> sizes = m_splitter->sizes();
    // A closed template pane is not recorded: sizes of {700, 0} keep the earlier entry. A closed
    // outline, {0, 700}, is stored, and restoreSplitPosition opens it again.
    if (!m_splitShown || sizes.size() != 2 || sizes.at(1) <= 0) {
        return;
    }
    PropertyList position = PropertyList::dictionary();
    position.insert(kLeftKey, PropertyList::real(sizes.at(0)));
    position.insert(kRightKey, PropertyList::real(sizes.at(1)));
    UserDefaults::shared().setObject(kSplitKey, position);
    UserDefaults::shared().save();
}

void CAAssistantDesingController::restoreSplitPosition()
{
    const PropertyList position = UserDefaults::shared().dictionary(kSplitKey);
    // 220 pixels for the outline and the width of three template cells beside it.
    const QList<int> fallback{220, 3 * int(CATemplateView::kCellWidth)};
    if (!position.contains(kLeftKey) || !position.contains(kRightKey)) {
        m_splitter->setSizes(fallback);
        return;
    }
    double left = position.value(kLeftKey).toReal();
    double right = position.value(kRightKey).toReal();
    // Converting an infinite or NaN value to int is undefined, so such an entry gives way to the
    // fallback.
    if (!std::isfinite(left) || !std::isfinite(right)) {
        m_splitter->setSizes(fallback);
        return;
    }
    // The outline gets at least 100 pixels, taken from the templates: a stored {0, 700} becomes
    // {100, 600}. The check on the right width follows, so it sees the reduced value.
    if (left < 100) {
        left = 100;
        right -= 100;
    }
    // Stored by an earlier run with the templates closed: they would stay out of sight.
    if (right < CATemplateView::kCellWidth) {
        m_splitter->setSizes(fallback);
        return;
    }
    m_splitter->setSizes({int(left), int(right)});
}

} // namespace lw
