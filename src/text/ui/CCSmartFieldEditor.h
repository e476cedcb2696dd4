#pragma once
// CCSmartFieldEditor: the sheet in which the user picks the format of a new date-and-time or
// page field and its place on the page, or changes the format of an existing field. Tab 0
// offers the date-and-time formats, tab 1 the page formats, each with a live preview; OK
// takes the text of the selected tab's format field. A new field goes to the focus widget of
// the document window (the canvas places it by `positionFieldOnPage`); an existing field's
// format changes as one undo step "Set Data Format".
//
// One editor per document window, made on first use and re-used; it shows through
// ModalPresenter (window-modal, asynchronous). The canvas and document are not owned and must
// outlive the editor. Main thread only.

#include "FTModelTypes.h"
#include "SmartFieldFormats.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lw {

class CCDocView;
class CFTComponent;

class CCSmartFieldEditor : public QDialog
{
    Q_OBJECT
public:
    // The editor of the canvas's window (initWithDocument: the canvas knows the document and
    // the core view); the dialog is a child of the canvas's window.
    explicit CCSmartFieldEditor(CCDocView *canvas);
    ~CCSmartFieldEditor() override;

    // Makes the canvas the window's focus widget, then starts a new date-and-time field.
    void startSmartFieldEditorForDateTime();
    // A new page field (category 133).
    void startSmartFieldEditorForPages();
    void startSmartFieldEditorWithCategory(textCategory category);
    // The sheet for an existing smart field.
    void startSmartFieldEditorForObject(CFTComponent *field);

    // The text of the selected tab's format field.
    QString dataFormat() const;
    // The page mask of the selected position item (SmartFieldFormats::positionMask).
    int positionFieldOnPage() const;
    // Stores the category and shows its tab.
    void changeTextCategory(textCategory category);
    textCategory compTextCategory() const { return m_compTextCategory; }

    void dialogOK();
    void dialogCancel();

    // Widgets, for tests.
    QTabWidget *tabView() const { return m_tabView; }
    QLineEdit *dateTimeFormatField() const { return m_dateTimeDataFormatTextField; }
    QLineEdit *pagesFormatField() const { return m_pagesDataFormatTextField; }
    QTableWidget *dateTimeTable() const { return m_dateTimeFormatsTableView; }
    QTableWidget *pagesTable() const { return m_pagesFormatsTableView; }
    QComboBox *positionPopUp() const { return m_positionOnPagePopUpButton; }
    QPushButton *okButton() const { return m_buttonOK; }
    QPushButton *cancelButton() const { return m_buttonCancel; }
    CFTComponent *editedObject() const { return m_operObject; }
    const QList<SmartFieldFormat> &dateTimeFormats() const { return m_dateTimeFormats; }
    const QList<SmartFieldFormat> &pageFormats() const { return m_pageFormats; }

private:
    void buildWindow();
    // Refills both tables with previews of now and of the current page.
    void reloadTables();
    void tableSelectionChanged(QTableWidget *table);
    void present();
    // The current page number (1-based; of the master page while master pages are edited).
    int currentPageNumber() const;
    int pageCount() const;
    QLineEdit *formatFieldOfTab(int tab) const;
    QTableWidget *tableOfTab(int tab) const;

    QPointer<CCDocView> m_canvas;
    CFTComponent *m_operObject = nullptr;
    textCategory m_compTextCategory = SmartFieldFormats::kDateTimeCategory;
    QList<SmartFieldFormat> m_dateTimeFormats;
    QList<SmartFieldFormat> m_pageFormats;

    QTabWidget *m_tabView = nullptr;
    QLineEdit *m_dateTimeDataFormatTextField = nullptr;
    QLineEdit *m_pagesDataFormatTextField = nullptr;
    QLabel *m_labelDateTimeFormat = nullptr;
    QLabel *m_labelPagesFormat = nullptr;
    QLabel *m_labelPosition = nullptr;
    QTableWidget *m_dateTimeFormatsTableView = nullptr;
    QTableWidget *m_pagesFormatsTableView = nullptr;
    QComboBox *m_positionOnPagePopUpButton = nullptr;
    QPushButton *m_buttonCancel = nullptr;
    QPushButton *m_buttonOK = nullptr;
};

} // namespace lw
