#pragma once
// CACatalogContactsView: the contacts pane of the side catalog. One pop-up chooses the view
// (Senders, Recipients, Print Lists), the recipient source (the address book, a vCard file, a
// text file, "My Recipients") or a print list; the address book's groups have a pop-up of
// their own. A search field filters the shown table, a sort menu orders it (remembered per
// source), Update renews the source. Choosing a person applies it to the window's canvas as
// recipient or sender (one undo step); selecting an address block turns the pane to the
// senders or recipients. A double click opens the contact editor on the person; OK writes the
// change back to its source (the address-book card, the sender list, "My Recipients", the
// print list; an imported contact only in the table). The view and last source are
// remembered in the user defaults.
//
// The table is a list view over the source's model, so a hundred thousand contacts scroll
// without blocking the window. Main thread only.

#include "CAContactEditorController.h"
#include "ContactsPaneRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;

namespace lw {

class AddressBook;
class AddressBookSource;
class CAContactEditorDialog;
class CADocView;
class ContactSource;
class ContactTableModel;
class ImporterSource;
class UserDefaults;

class CACatalogContactsView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kDataSourceDefault = QStringLiteral("ContactDataSource");

    // The shared book and defaults when none are given; both must outlive the view.
    explicit CACatalogContactsView(QWidget *parent = nullptr, AddressBook *book = nullptr,
                                   UserDefaults *defaults = nullptr);
    ~CACatalogContactsView() override;

    // The canvas persons go to; by default the canvas of the view's own window.
    void setCanvasProvider(std::function<CADocView *()> provider);

    void selectContactsViewWithIdentifier(const QString &identifier);
    QString identifierOfSelectedContactsView() const { return m_shownView; }
    // A recipient source by name; an unknown name shows the address book.
    void changeSourceWithName(const QString &name);
    // The item of the source pop-up, as a user picks it.
    void chooseSourcePopupItem(int index);

    ContactTableModel *activeModel() const { return m_activeModel; }
    AddressBookSource &addressBookSource() const { return *m_addressBook; }
    QString activeSourceName() const;
    bool isMultipleSelection() const;
    // The persons of the selected rows, in the order the table shows them.
    QList<Person> selectedPeople() const;

    // Sorting as the sort menu does it (-1: the source's own order).
    void sortBy(int key);
    // Applies the row's person as a click does.
    void chooseRow(int row);
    // Opens the contact editor on the shown row's person (a double click); null for no row.
    CAContactEditorDialog *editRow(int row);
    // Turns to the view an address-block selection of the canvas asks for.
    void updateWithView(CADocView *canvas);

    QComboBox *sourcePopup() const { return m_sourcePopup; }
    QComboBox *groupPopup() const { return m_groupPopup; }
    QLineEdit *searchField() const { return m_searchField; }
    QListView *tableView() const { return m_tableView; }
    QToolButton *updateButton() const { return m_updateButton; }
    QMenu *sortMenu() const { return m_sortMenu; }
    // What the pane has to say: what an import brought (and replaced), what a drop onto a
    // print list left out, or where the address book is read from while it is empty.
    QLabel *noticeLabel() const { return m_notice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The shown view (senders, recipients, print lists) changed.
    void contactsViewChanged();

private:
    void fillSourcePopup();
    void fillGroupPopup();
    void fillSortMenu();
    void showModel(ContactTableModel *model);
    // Update runs unless the source is edited elsewhere or its importer is busy.
    void refreshUpdateButton();
    void selectPopupTag(int tag);
    void applySelectedPerson();
    void onUpdate();
    void onDoubleClick(int row);
    void storeEdited(const Person &person, CAContactEditorController::Origin origin,
                     int printList, ContactTableModel *model);
    void changePrintList(int index);
    // Rows dropped on a shown print list join it, true duplicates left out and said.
    void addToShownPrintList(const QList<Person> &persons);
    void showNotice(const QString &text);
    // An import into a file source turns the pane to it and says what came.
    void importArrived(ImporterSource &source, qsizetype before);
    // The address book's folder while the book shows nobody.
    void refreshBookHint();
    void reloadStoredLists();
    // The print-lists window's mode for the shown list (0: a recipient source, Update).
    int editedListMode() const;
    // The Edit button: the print-lists window as a sheet on this window.
    void editLists(int mode);
    void refreshShownPrintList();
    // A chosen sender becomes the default sender of new documents.
    void storeDefaultSender();
    CADocView *canvas() const;

    UserDefaults *m_defaults;
    std::unique_ptr<AddressBookSource> m_addressBook;
    std::unique_ptr<ImporterSource> m_vCardSource;
    std::unique_ptr<ImporterSource> m_textSource;
    std::unique_ptr<ContactTableModel> m_localBase;
    std::unique_ptr<ContactTableModel> m_senders;
    std::unique_ptr<ContactTableModel> m_printList;
    ContactTableModel *m_activeModel = nullptr;
    QString m_shownView;
    bool m_fillingPopup = false;
    bool m_justChanged = false;
    std::function<CADocView *()> m_canvasProvider;

    QComboBox *m_sourcePopup = nullptr;
    QComboBox *m_groupPopup = nullptr;
    QLineEdit *m_searchField = nullptr;
    QToolButton *m_sortButton = nullptr;
    QMenu *m_sortMenu = nullptr;
    QToolButton *m_updateButton = nullptr;
    QListView *m_tableView = nullptr;
    QLabel *m_notice = nullptr;
    bool m_bookHint = false;
    int m_imports[2] = {0, 0}; // the importer's count of the vCard and text-file imports seen
    QPointer<CAContactEditorDialog> m_editor;
};

} // namespace lw
