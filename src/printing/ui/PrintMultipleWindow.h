#pragma once
// PrintMultipleWindow: the print-lists window over CAPrintMultipleController. Left: the contact
// source pop-up (the address book, the imported vCard and text files, "My Recipients" unless
// that is the list edited), search,
// sort and the source's table (several rows; a double click, the Add button or a drag onto the
// person table adds the selected contacts). Right: the edited list's title, the table of print
// lists with Add and Remove (names edited in place; print-list modes only), the persons of the
// list with New, Remove and the list's sort pop-up; Cancel and OK. The window ends
// (QDialog::done) with 2 for OK and 0 for Cancel; a list that cannot be written is reported
// through ModalPresenter. The controller must outlive the window. Main thread only.

#include "CAPersonListDictionary.h"

#include <QDialog>
#include <QListWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace lw {

class AddressBook;
class AddressBookSource;
class CCHelpButton;
class CAPrintMultipleController;
class ContactTableModel;
class ImporterSource;
class UserDefaults;

// The person table: takes persons dragged from a contact table.
class PersonDropList : public QListWidget
{
    Q_OBJECT
public:
    explicit PersonDropList(QWidget *parent = nullptr);
    // The persons a drag carries (none for other data).
    static QList<Person> personsFromMimeData(const QMimeData *data);

signals:
    void personsDropped(const QList<Person> &persons);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class PrintMultipleWindow : public QDialog
{
    Q_OBJECT
public:
    // The shared book and defaults when none are given; both must outlive the window.
    explicit PrintMultipleWindow(CAPrintMultipleController &controller, QWidget *parent = nullptr,
                                 AddressBook *book = nullptr, UserDefaults *defaults = nullptr);
    ~PrintMultipleWindow() override;

    // Shows a window with a controller of its own over the shared stores as a sheet on
    // `parent` (through ModalPresenter) in `mode`; `done` gets 2 or 0 and the person table's
    // selected row. After it ends the panes are told: "Change PrintList Items" for the print
    // lists (also on Cancel, which rereads them), "Update Sender List Controller" or "Update
    // Local Base Controller" after OK. The window deletes itself when closed.
    static PrintMultipleWindow *runSheet(QWidget *parent, int mode, int personIndex,
                                         std::function<void(int answer, int selectedRow)> done);

    CAPrintMultipleController &controller() const { return m_controller; }
    // Readies the controller and the window for a mode (it then shows at once, so a new list
    // of mode 2 is made here); false for an unknown mode.
    bool prepare(int mode, const std::shared_ptr<CAPersonListDictionary> &list = nullptr,
                 int personIndex = -1);
    // Shows the controller's state again.
    void refresh();

    // The active source: 0 the address book, 1 "My Recipients", 2 the vCard file, 3 the text
    // file. A file source that holds nothing yet takes what the importer keeps; chosen by the
    // user (`askForFile`) and still empty, it asks for its file.
    enum Source { AddressBookItem = 0, LocalBaseItem = 1, VCardItem = 2, TextFileItem = 3 };
    void chooseSource(int index, bool askForFile = false);
    ContactTableModel *sourceModel() const { return m_sourceModel; }
    void selectSourceRows(const QList<int> &rows);

    QComboBox *sourcePopUp() const { return m_sourcePopUp; }
    QLineEdit *searchField() const { return m_search; }
    QListView *sourceTable() const { return m_sourceTable; }
    QPushButton *addButton() const { return m_addButton; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *listsPane() const { return m_listsPane; }
    QListWidget *listsTable() const { return m_listsTable; }
    QPushButton *addListButton() const { return m_addList; }
    QPushButton *removeListButton() const { return m_removeList; }
    PersonDropList *personTable() const { return m_personTable; }
    QPushButton *newPersonButton() const { return m_newPerson; }
    QPushButton *removePersonButton() const { return m_removePerson; }
    // Says what the last addition left out ("2 duplicates were not added"); empty otherwise.
    QLabel *noticeLabel() const { return m_notice; }
    QComboBox *sortPopUp() const { return m_sortPopUp; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    CCHelpButton *helpButton() const { return m_help; }

public slots:
    void done(int result) override;

private:
    void fillSourcePopUp();
    void refreshLists();
    void refreshPersons();
    void addSelectedContacts();
    void addPersons(const QList<Person> &persons);
    QList<Person> selectedContacts() const;

    CAPrintMultipleController &m_controller;
    std::unique_ptr<CAPrintMultipleController> m_ownedController;
    UserDefaults *m_defaults;
    std::unique_ptr<AddressBookSource> m_addressBook;
    std::unique_ptr<ContactTableModel> m_localBase;
    std::unique_ptr<ImporterSource> m_vCardSource;
    std::unique_ptr<ImporterSource> m_textSource;
    ContactTableModel *m_sourceModel = nullptr;
    bool m_refreshing = false;
    bool m_ended = false;

    QComboBox *m_sourcePopUp = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sourceSort = nullptr;
    QListView *m_sourceTable = nullptr;
    QPushButton *m_addButton = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_listsPane = nullptr;
    QListWidget *m_listsTable = nullptr;
    QPushButton *m_addList = nullptr;
    QPushButton *m_removeList = nullptr;
    PersonDropList *m_personTable = nullptr;
    QPushButton *m_newPerson = nullptr;
    QPushButton *m_removePerson = nullptr;
    QLabel *m_notice = nullptr;
    QComboBox *m_sortPopUp = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    CCHelpButton *m_help = nullptr;
};

} // namespace lw
