#pragma once
// CAAssistantDesingController: the design side of the new-document assistant: the template
// categories (TemplateCatalog) in an outline on the left, the selected category's templates
// (CATemplateView) on the right. It remembers the category ("VMRecentDesignCategory"), the
// template cell (the matrix's keys) and the split widths ("VMAssistantDialogPosition"), and
// answers the selected template's path. "My Templates" is listed afresh at each selection; its
// second column opens the folder in the file manager. Main thread only.

#include "TemplateCatalog.h"

#include <QString>
#include <QWidget>

#include <vector>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace lw {

class CATemplateView;

class CAAssistantDesingController : public QWidget
{
    Q_OBJECT
public:
    static const QString kRecentCategoryKey; // "VMRecentDesignCategory"
    static const QString kSplitKey;          // "VMAssistantDialogPosition"

    // The catalogue is not owned and must outlive the controller.
    explicit CAAssistantDesingController(const TemplateCatalog &catalog, QWidget *parent = nullptr);
    ~CAAssistantDesingController() override;

    // Selects the category (every row expanded first); an unknown ID selects row 0, which is
    // refilled even when already selected. Empty does nothing.
    void selectCategoryWithName(const QString &id);
    QString selectedCategory() const;
    // Selects the remembered template cell when it names one.
    void selectRecentDesing();
    // While set (until the first showing) the outline selects nothing.
    void setFirst(bool first) { m_first = first; }

    bool isDesignSelected() const;
    QString getCurrentDocPath() const;
    void clearTemplateMatrix();
    // Stores the split widths once the design side has been on show (a split never laid out
    // says nothing about what the user wants).
    void saveSplitPosition();

    CATemplateView *matrix() const { return m_matrix; }
    QTreeWidget *outline() const { return m_outline; }
    QSplitter *splitter() const { return m_splitter; }

protected:
    void showEvent(QShowEvent *event) override;

signals:
    // The selection of a template changed (the assistant enables Choose).
    void designSelectionChanged();
    void chooseRequested();

private:
    void categoryChanged(const QString &id);
    void addNodes(QTreeWidgetItem *parent, const std::vector<TemplateCatalog::Category> &nodes);
    QTreeWidgetItem *itemWithID(const QString &id) const;
    void restoreSplitPosition();

    const TemplateCatalog &m_catalog;
    QSplitter *m_splitter = nullptr;
    QTreeWidget *m_outline = nullptr;
    CATemplateView *m_matrix = nullptr;
    bool m_first = true;
    bool m_splitShown = false;
};

} // namespace lw
