#pragma once
// CALayoutController: the layout chooser pane. Lists the layouts of one document type on three
// tabs (Predefined, Custom, Recently Used) in table views over LayoutListModel, with the
// pop-up filters and the search field above the predefined list, the custom-layout buttons,
// the "Use Window" switch (envelopes) and the model names of the selected layout below. The
// rules live in LayoutChooser (src/layouts); this widget shows them and forwards the user's
// clicks. Bound either to an open document (setupFromDocument: OK applies the chosen layout
// to it as one undo step) or to a document type (setupFromAssistant: applyForDocument gives
// the layout to a new document). Subclasses add the preview and the sheet. Main thread only.

#include "LayoutChooser.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;

namespace lw {

class CADocument;
class LayoutListModel;

class CALayoutController : public QWidget
{
    Q_OBJECT
public:
    explicit CALayoutController(QWidget *parent = nullptr);
    ~CALayoutController() override;

    // Binds the pane to an open document (not owned; it must outlive the pane or be unbound
    // with setupFromDocument(nullptr)): its type's lists, the stored pop-up choices, and its
    // layout selected (a layout found nowhere joins the custom layouts).
    virtual void setupFromDocument(CADocument *document);
    // Binds the pane to a document type without a document: the first recent layout (else the
    // type's default layout) selected, "Use Window" off.
    void setupFromAssistant(documentType type);

    // A copy of the layout selected on the tab on show; null without a selection.
    std::shared_ptr<CATemplateFormat> getSelectedFormat() const;
    // Gives the chosen layout to a new document (keeping its page orientation) without an
    // undo step, and saves the custom and recent layouts.
    void applyForDocument(CADocument &document);
    // Re-applies the stored pop-up choices / stores them.
    void selectPopups();
    void setPopups();

    documentType docType() const { return m_chooser.docType(); }
    CADocument *document() const { return m_document; }
    LayoutChooser &chooser() { return m_chooser; }
    QTableView *tableView(LayoutChooser::Tab tab) const { return m_tables[tab]; }
    QTabWidget *tabView() const { return m_tabView; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *manufacturerPopup() const { return m_manufacturerPopup; }
    QComboBox *paperSizePopup() const { return m_paperSizePopup; }
    QComboBox *typePopup() const { return m_typePopup; }
    QCheckBox *useWindowCheckBox() const { return m_chkUseWindow; }
    QPlainTextEdit *modelsTextView() const { return m_modelsTextView; }
    // The buttons, by their English titles: "Create Custom", "Create New", "Duplicate",
    // "Edit", "Delete", "Clear List", "OK", "Cancel".
    QPushButton *button(const QString &name) const;
    // The OK and Cancel buttons show only where the pane ends a dialog (the sheet).
    void setDialogButtonsVisible(bool visible);

public slots:
    // OK: the chosen layout to the document (one undo step "Change Layout"), the custom and
    // recent layouts saved, then layoutOK. Cancel: saved, then layoutCancel.
    void btnOK();
    void btnCancel();
    void btnCreateCustom(); // from the selected predefined layout
    void btnCreateNew();    // from the type's default layout
    void btnDuplicate();
    void btnEdit();
    void btnDelete();
    void clearRecents();

signals:
    // After every filter run and selection change (the assistant enables its button).
    void selectionChanged();
    // A double click on a row: the pane's owner chooses that layout.
    void layoutActivated();

protected:
    // Stores the layout at once; the sheet runs an editor first.
    virtual void startEditor(std::shared_ptr<CATemplateFormat> layout, bool createNew);
    virtual void layoutOK() {}
    virtual void layoutCancel() {}
    // After every change of the selection or tab: the preview redraws here.
    virtual void updateFormat() {}
    // Where subclasses put their own widgets: right of the lists, and below them.
    QWidget *sideArea() const { return m_sideArea; }
    // Brings the tables, buttons, tab and texts in line with the chooser.
    void syncFromChooser();

private:
    void buildInterface();
    void fillPopups();
    void userSelected(LayoutChooser::Tab tab);
    void setSplitViewPosition();

    LayoutChooser m_chooser;
    CADocument *m_document = nullptr;
    LayoutListModel *m_models[3] = {};
    QTableView *m_tables[3] = {};
    QTabWidget *m_tabView = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_manufacturerLabel = nullptr;
    QLabel *m_paperSizeLabel = nullptr;
    QLabel *m_typeLabel = nullptr;
    QComboBox *m_manufacturerPopup = nullptr;
    QComboBox *m_paperSizePopup = nullptr;
    QComboBox *m_typePopup = nullptr;
    QCheckBox *m_chkUseWindow = nullptr;
    QPushButton *m_btnCreateCustom = nullptr;
    QPushButton *m_btnCreateNew = nullptr;
    QPushButton *m_btnDuplicate = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnClearList = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPlainTextEdit *m_modelsTextView = nullptr;
    QSplitter *m_selectionSplitView = nullptr;
    QWidget *m_sideArea = nullptr;
    bool m_syncing = false;
    bool m_wasSplitView = false;
};

} // namespace lw
