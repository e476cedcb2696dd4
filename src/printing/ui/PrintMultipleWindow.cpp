/*
 * Lets the user move people from a contact source on the left into a list on the right. The
 * controller holds the lists, the selection and the sorting; a user action changes the controller
 * first, and the refresh methods then rebuild the right side from it. m_refreshing is set during
 * such a rebuild, so that the signals it causes are not taken for input. prepare() has to succeed
 * before the window is shown, and runSheet() joins creation, preparation, showing and the closing
 * notifications. OK, Cancel and Escape meet in done(), which has the controller store or drop the
 * changes.
 */
#include "PrintMultipleWindow.h"
#include "PlaceholderWidth.h"

#include "CADataSourceContainer.h"
#include "CAEnvironment.h"
#include "CALocalContactBase.h"
#include "CAPrintListArray.h"
#include "CAPrintMultipleController.h"
#include "CCHelpButton.h"
#include "ContactSources.h"
#include "ContactTableModel.h"
#include "ContactsPaneRules.h"
#include "MergeFieldVocabulary.h"
#include "ModalPresenter.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "WindowFrame.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lw {

namespace {

QString vmPrintMultipleWindow(const char *text)
{
    return Strings::vm(QString::fromUtf8(text));
}

// Fills a sort pop-up: its title, then the kinds ("From Source" stands for -1).
void fillSortPopUp(QComboBox *popUp)
{
    // The title has an invalid QVariant as its data. The handlers test for that, so choosing the
    // title sorts nothing.
    popUp->addItem(vmPrintMultipleWindow("Sort"), QVariant());
    for (const int key : contactSortEntries()) {
        // Key 0 in the entry list marks a break between groups and becomes a separator, which has
        // no key either.
        if (key == 0) {
            popUp->insertSeparator(popUp->count());
            continue;
        }
        popUp->addItem(key == ContactTableModel::kUnsorted
                           ? vmPrintMultipleWindow("From Source")
                           : MergeFieldVocabulary::getLabelFromTextCategory(textCategory(key)),
                       key);
    }
}

} // namespace

// The three event handlers below replace those of QListWidget. A drop inserts no items here but is
// passed on as a signal; the window gives the people to the controller, and refreshPersons() fills
// the list from there.
PersonDropList::PersonDropList(QWidget *parent) : QListWidget(parent)
{
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

// The data is an XML property list whose items are vCards. Missing or unreadable data gives an
// empty list, and a card that cannot be parsed is left out while the others are kept: three cards
// with one bad one give two persons.
QList<Person> PersonDropList::personsFromMimeData(const QMimeData *data)
{
    QList<Person> persons;
    if (!data || !data->hasFormat(ContactTableModel::kPersonListType)) {
        return persons;
    }
    const std::optional<PropertyList> cards =
        PropertyList::fromXml(data->data(ContactTableModel::kPersonListType));
    if (!cards) {
        return persons;
    }
    for (const PropertyList &card : cards->items()) {
        if (std::optional<Person> person = Person::fromVCardRepresentation(card.toData())) {
            persons.append(*person);
        }
    }
    return persons;
}

// The format alone decides whether a drag is welcome. The cards themselves are read once, on the
// drop.
void PersonDropList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(ContactTableModel::kPersonListType)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The base class would compare the drag with the types its own model takes, so the format is
// tested here for moves as well.
void PersonDropList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(ContactTableModel::kPersonListType)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PersonDropList::dropEvent(QDropEvent *event)
{
    const QList<Person> persons = personsFromMimeData(event->mimeData());
    if (persons.isEmpty()) {
        event->ignore();
        return;
    }
    // The drop counts as accepted once it holds a readable person. Duplicates are sorted out
    // later, in addPersons(), which tells the user about them.
    event->acceptProposedAction();
    emit personsDropped(persons);
}

// Null `defaults` stands for the shared settings. The sources are built with m_defaults and not
// with the parameter, so m_defaults has to be declared before them in the class; members are
// initialised in the order of declaration.
PrintMultipleWindow::PrintMultipleWindow(CAPrintMultipleController &controller, QWidget *parent,
                                         AddressBook *book, UserDefaults *defaults)
    : QDialog(parent)
    , m_controller(controller)
    , m_defaults(defaults ? defaults : &UserDefaults::shared())
    , m_addressBook(std::make_unique<AddressBookSource>(book, m_defaults))
    , m_localBase(std::make_unique<ContactTableModel>(vmPrintMultipleWindow("My Recipients"),
                                                      ContactTableModel::kUnsorted, true,
                                                      m_defaults))
    , m_vCardSource(std::make_unique<ImporterSource>(ContactsVCFSource, m_defaults))
    , m_textSource(std::make_unique<ImporterSource>(ContactsTextFileSource, m_defaults))
{
    m_vCardSource->setWindow(this);
    m_textSource->setWindow(this);
    setObjectName(QStringLiteral("printMultipleWindow"));
    setWindowTitle(vmPrintMultipleWindow("Print List"));
    setModal(true);

    auto *sourceLabel = new QLabel(vmPrintMultipleWindow("Address Source"), this);
    m_sourcePopUp = new QComboBox(this);
    m_sourcePopUp->setObjectName(QStringLiteral("printMultipleSource"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("printMultipleSearch"));
    m_search->setPlaceholderText(vmPrintMultipleWindow("Search"));
    m_search->setClearButtonEnabled(true);
    keepPlaceholderReadable(m_search);
    m_sourceSort = new QComboBox(this);
    m_sourceSort->setAccessibleName(vmPrintMultipleWindow("Sort Contacts"));
    m_sourceSort->setObjectName(QStringLiteral("printMultipleSourceSort"));
    fillSortPopUp(m_sourceSort);
    m_sourceTable = new QListView(this);
    m_sourceTable->setAccessibleName(vmPrintMultipleWindow("Contacts"));
    m_sourceTable->setObjectName(QStringLiteral("printMultipleSourceTable"));
    m_sourceTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sourceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sourceTable->setDragEnabled(true);
    m_sourceTable->setDragDropMode(QAbstractItemView::DragOnly);
    // Lets the view measure one row and use its size for the others, which keeps long contact
    // lists quick to lay out.
    m_sourceTable->setUniformItemSizes(true);
    // Alt+A, Alt+O: the keyboard reaches the buttons a user clicks most.
    m_addButton = new QPushButton(QStringLiteral("&") + vmPrintMultipleWindow("Add") + QStringLiteral(" \u2192"), this);
    m_addButton->setObjectName(QStringLiteral("printMultipleAdd"));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("printMultipleTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    // The table of lists and its two buttons sit in one widget, so refresh() can hide them
    // together.
    m_listsPane = new QWidget(this);
    m_listsTable = new QListWidget(m_listsPane);
    m_listsTable->setAccessibleName(vmPrintMultipleWindow("Print Lists"));
    m_listsTable->setObjectName(QStringLiteral("printMultipleLists"));
    // A list is renamed in place. The finished text arrives through the itemChanged handler below.
    m_listsTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed);
    m_addList = new QPushButton(QStringLiteral("+"), m_listsPane);
    m_addList->setObjectName(QStringLiteral("printMultipleAddList"));
    m_addList->setToolTip(vmPrintMultipleWindow("Add a print list"));
    m_removeList = new QPushButton(QStringLiteral("\u2212"), m_listsPane);
    m_removeList->setObjectName(QStringLiteral("printMultipleRemoveList"));
    m_removeList->setToolTip(vmPrintMultipleWindow("Remove the print list"));
    auto *listsLayout = new QVBoxLayout(m_listsPane);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->addWidget(m_listsTable, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_addList);
    listButtons->addWidget(m_removeList);
    listButtons->addStretch(1);
    listsLayout->addLayout(listButtons);

    m_personTable = new PersonDropList(this);
    m_personTable->setAccessibleName(vmPrintMultipleWindow("People on the List"));
    m_personTable->setObjectName(QStringLiteral("printMultiplePersons"));
    m_personTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_newPerson = new QPushButton(vmPrintMultipleWindow("New"), this);
    m_newPerson->setObjectName(QStringLiteral("printMultipleNewPerson"));
    m_removePerson = new QPushButton(vmPrintMultipleWindow("Remove"), this);
    m_removePerson->setObjectName(QStringLiteral("printMultipleRemovePerson"));
    m_sortPopUp = new QComboBox(this);
    m_sortPopUp->setAccessibleName(vmPrintMultipleWindow("Sort the List"));
    m_sortPopUp->setObjectName(QStringLiteral("printMultipleSort"));
    fillSortPopUp(m_sortPopUp);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("printMultipleNotice"));
    m_notice->setWordWrap(true);

    m_cancel = new QPushButton(vmPrintMultipleWindow("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("printMultipleCancel"));
    m_ok = new QPushButton(QStringLiteral("&") + vmPrintMultipleWindow("OK"), this);
    m_ok->setObjectName(QStringLiteral("printMultipleOK"));
    m_ok->setDefault(true);

    auto *left = new QVBoxLayout;
    left->addWidget(sourceLabel);
    left->addWidget(m_sourcePopUp);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_sourceSort);
    left->addLayout(searchRow);
    left->addWidget(m_sourceTable, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_addButton);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_title);
    // Extra height is shared one to two between the lists and the people. When the lists pane is
    // hidden, the people get its part too.
    right->addWidget(m_listsPane, 1);
    right->addWidget(m_personTable, 2);
    auto *personButtons = new QHBoxLayout;
    personButtons->addWidget(m_newPerson);
    personButtons->addWidget(m_removePerson);
    personButtons->addStretch(1);
    personButtons->addWidget(m_sortPopUp);
    right->addLayout(personButtons);
    right->addWidget(m_notice);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(middle);
    columns->addLayout(right, 1);
    // The help has no page of its own for senders or "My Recipients": every mode opens the one
    // on contacts and mail merge.
    m_help = new CCHelpButton(QStringLiteral("contacts_mail_merge.html"), this);
    m_help->setObjectName(QStringLiteral("help"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_help);
    bottom->addStretch(1);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    WindowFrame::resizeWithinScreen(*this, QSize(760, 480));

    CAPrintListTableController &editor = m_controller.printListTableController();
    // Selection changes that start in the controller rebuild the person table. Those that come
    // during a refresh, or from the table's own handler below, are skipped.
    editor.setSelectionHandler([this](int) {
        if (!m_refreshing) {
            refreshPersons();
        }
    });
    // The controller asks here for a name to be edited. The table is rebuilt first, so that the
    // row exists; a row outside the table gives a null item and no editor opens.
    m_controller.printListArrayTableController().setEditNameHandler([this](int row) {
        refreshLists();
        if (QListWidgetItem *item = m_listsTable->item(row)) {
            m_listsTable->setCurrentItem(item);
            m_listsTable->editItem(item);
        }
    });

    // The item's data names the source, not its position, since the separator takes up a row. The
    // second argument lets an importer that is still empty start an import, because the user has
    // asked for this source.
    connect(m_sourcePopUp, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        chooseSource(m_sourcePopUp->itemData(index).toInt(), true);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_sourceModel) {
            m_sourceModel->setFilter(text);
        }
    });
    connect(m_sourceSort, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QVariant key = m_sourceSort->itemData(index);
        if (m_sourceModel && key.isValid()) {
            const int value = key.toInt();
            // "From Source" stands for the source's own default order, so its key is replaced by
            // the model's default before it is set and stored.
            m_sourceModel->setSortingKey(value == ContactTableModel::kUnsorted
                                             ? m_sourceModel->defaultSortingKey()
                                             : value);
            m_sourceModel->storeSortingKey();
            m_sourceModel->updateFilter();
        }
        // The pop-up works as a menu: after a choice it shows its title again, whatever was
        // picked.
        const QSignalBlocker blocker(m_sourceSort);
        m_sourceSort->setCurrentIndex(0);
    });
    connect(m_sourceTable, &QListView::doubleClicked, this, [this] { addSelectedContacts(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { addSelectedContacts(); });
    connect(m_personTable, &PersonDropList::personsDropped, this,
            [this](const QList<Person> &p) { addPersons(p); });
    connect(m_listsTable, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_refreshing) {
            return;
        }
        // The controller has to learn of the new row first, because refreshPersons() reads the
        // people of the list that it has selected.
        m_controller.printListArrayTableController().selectRow(row);
        refreshPersons();
    });
    // itemChanged also fires when refreshLists() sets the flags of its new items, so m_refreshing
    // has to be tested before this counts as a rename. The table is then rebuilt to show the name
    // that the controller holds after the call.
    connect(m_listsTable, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_refreshing) {
            return;
        }
        m_controller.printListArrayTableController().rename(m_listsTable->row(item), item->text());
        refreshLists();
    });
    connect(m_addList, &QPushButton::clicked, this, [this] {
        m_controller.printListArrayTableController().btnAdd();
        refresh();
        // refresh() has made the controller's selected list the current row, so the editor opens
        // on that one.
        if (QListWidgetItem *item = m_listsTable->currentItem()) {
            m_listsTable->editItem(item);
        }
    });
    connect(m_removeList, &QPushButton::clicked, this, [this] {
        m_controller.printListArrayTableController().btnRemove();
        refresh();
    });
    connect(m_personTable, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_refreshing) {
            return;
        }
        QList<int> rows;
        for (const QModelIndex &index : m_personTable->selectionModel()->selectedRows()) {
            rows << index.row();
        }
        // setSelectedRows() can call the selection handler set above. Without the flag that would
        // clear and refill the table while its own selection signal is still being handled.
        m_refreshing = true;
        m_controller.printListTableController().setSelectedRows(rows);
        m_refreshing = false;
    });
    connect(m_newPerson, &QPushButton::clicked, this, [this] {
        m_controller.printListTableController().addClearPerson();
        refresh();
    });
    connect(m_removePerson, &QPushButton::clicked, this, [this] {
        m_controller.printListTableController().removeSelectedPersons();
        refresh();
    });
    connect(m_sortPopUp, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QVariant key = m_sortPopUp->itemData(index);
        if (key.isValid()) {
            m_controller.printListTableController().changeSorting(key.toInt());
        }
        // Also run when the title was chosen and no sorting changed, since it puts the title back
        // into view. After a real choice it moves the check mark to the new key as well.
        refresh();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(CAPrintMultipleController::kCancel); });
    // An import that ends while the window is up shows at once.
    NotificationCenter::shared().addObserver(
        this, QStringLiteral("Update Cache  Notification"), nullptr, [this](const Notification &n) {
            const QString name = n.userInfo.value(QStringLiteral("DataSourceName")).toString();
            // After a failed import the sources keep what they show.
            if (CADataSourceContainer::sharedDataSourceContainer().isErrorDuringImporting()) {
                return;
            }
            // The notification names a data source. The importer with that name takes in the new
            // data and the other stays as it is.
            for (ImporterSource *source : {m_vCardSource.get(), m_textSource.get()}) {
                if (source->name() == name) {
                    source->synchronize();
                }
            }
        });
    connect(m_ok, &QPushButton::clicked, this, [this] { done(CAPrintMultipleController::kOK); });
}

// A controller passed in by the caller can outlive the window. Its two handlers capture `this`, as
// does the notification observer, so they are removed before the window goes.
PrintMultipleWindow::~PrintMultipleWindow()
{
    NotificationCenter::shared().removeObserversOwnedBy(this);
    m_controller.printListTableController().setSelectionHandler({});
    m_controller.printListArrayTableController().setEditNameHandler({});
}

// Opens the window as a sheet that owns its controller and deletes itself on closing. If the
// controller cannot prepare for the mode, the result is null and `done` is not called, so the
// caller has to handle that case itself.
PrintMultipleWindow *PrintMultipleWindow::runSheet(QWidget *parent, int mode, int personIndex,
                                                   std::function<void(int, int)> done)
{
    auto controller = std::make_unique<CAPrintMultipleController>();
    auto *window = new PrintMultipleWindow(*controller, parent);
    // The window takes ownership only after it was built with a reference. Moving the unique_ptr
    // does not move the controller, so that reference stays valid.
    window->m_ownedController = std::move(controller);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->prepare(mode, nullptr, personIndex)) {
        delete window;
        return nullptr;
    }
    const QPointer<PrintMultipleWindow> guard(window);
    ModalPresenter::current().presentSheet(window, [guard, mode, done](int answer) {
        // The handler may run when the window no longer exists; the guard is null then and -1 is
        // reported as the person index.
        const int selected = guard ? guard->controller().getSelectedPersonIndex() : -1;
        NotificationCenter &center = NotificationCenter::shared();
        // In the two print-list modes the notification is posted after Cancel as well as after OK.
        // In the other modes it is posted after OK alone, with a name that depends on whether
        // senders or local recipients were edited.
        if (mode == CAPrintMultipleController::kPrintLists ||
            mode == CAPrintMultipleController::kNewPrintList) {
            center.post(QStringLiteral("Change PrintList Items"), nullptr);
        } else if (answer == CAPrintMultipleController::kOK) {
            center.post(mode == CAPrintMultipleController::kSenders
                            ? QStringLiteral("Update Sender List Controller")
                            : QStringLiteral("Update Local Base Controller"),
                        nullptr);
        }
        if (done) {
            done(answer, selected);
        }
    });
    return window;
}

// Returns false, with nothing set up, if the controller refuses the mode, list or person.
// Otherwise the order matters: the source pop-up is filled before chooseSource(), which looks its
// entry up in it, and a model has to be in place before its first row can be selected.
bool PrintMultipleWindow::prepare(int mode, const std::shared_ptr<CAPersonListDictionary> &list,
                                  int personIndex)
{
    if (!m_controller.prepare(mode, list, personIndex)) {
        return false;
    }
    // Cleared so that a window can be prepared and ended again after an earlier done().
    m_ended = false;
    m_controller.windowDidBecomeKey();
    fillSourcePopUp();
    chooseSource(0);
    // The first contact starts out selected, so Add has someone to add at once.
    if (m_sourceModel && m_sourceModel->rowCount() > 0) {
        selectSourceRows({0});
        m_sourceTable->setCurrentIndex(m_sourceModel->index(0));
    }
    refresh();
    m_sourceTable->setFocus();
    return true;
}

void PrintMultipleWindow::fillSourcePopUp()
{
    const QSignalBlocker blocker(m_sourcePopUp);
    m_sourcePopUp->clear();
    m_sourcePopUp->addItem(m_addressBook->name(), AddressBookItem);
    m_sourcePopUp->addItem(m_vCardSource->name(), VCardItem);
    m_sourcePopUp->addItem(m_textSource->name(), TextFileItem);
    // The user's own recipients are offered as a source when the controller allows it;
    // chooseSource() makes the same test before it shows them.
    if (m_controller.offersLocalBase()) {
        m_sourcePopUp->insertSeparator(m_sourcePopUp->count());
        m_sourcePopUp->addItem(m_localBase->name(), LocalBaseItem);
    }
}

// Puts the chosen source into the left table. The local recipients are read from the controller on
// each call, while the address book and the importers are filled when they have no content yet. A
// source that is unknown or not on offer leads to the address book.
void PrintMultipleWindow::chooseSource(int index, bool askForFile)
{
    if (m_sourceModel) {
        m_sourceTable->clearSelection();
    }
    if (index == LocalBaseItem && m_controller.offersLocalBase()) {
        m_localBase->setContent(m_controller.localBase().personListDict()->personList());
        m_sourceModel = m_localBase.get();
    } else if (index == VCardItem || index == TextFileItem) {
        ImporterSource *source = index == VCardItem ? m_vCardSource.get() : m_textSource.get();
        if (!source->hasSourceContent()) {
            source->load(false);
            source->updateTableContent();
        }
        // An import starts when the caller asked for it, the source is still empty after loading
        // and it may be updated. People that are already there are shown without asking.
        if (askForFile && source->model().content().isEmpty() && source->allowsUpdate()) {
            source->updateCache();
        }
        m_sourceModel = &source->model();
    } else {
        if (!m_addressBook->hasSourceContent()) {
            m_addressBook->updateTableContent();
        }
        m_sourceModel = &m_addressBook->model();
        // The index is replaced so that the lookup at the end does not go back to a source that
        // was refused.
        index = 0;
    }
    m_sourceModel->setAllowDragAndDrop(true);
    // The search text stays in its field when the source changes, so the new model is filtered by
    // it before the table shows it.
    m_sourceModel->setFilter(m_search->text());
    m_sourceTable->setModel(m_sourceModel);
    const QSignalBlocker blocker(m_sourcePopUp);
    m_sourcePopUp->setCurrentIndex(m_sourcePopUp->findData(index));
}

// A view without a model has no selection model, so nothing happens before chooseSource() has run.
// Rows are added one by one to a cleared selection: {0, 2} leaves rows 0 and 2 selected and row 1
// not.
void PrintMultipleWindow::selectSourceRows(const QList<int> &rows)
{
    QItemSelectionModel *selection = m_sourceTable->selectionModel();
    if (!selection || !m_sourceModel) {
        return;
    }
    selection->clearSelection();
    for (const int row : rows) {
        selection->select(m_sourceModel->index(row), QItemSelectionModel::Select);
    }
}

QList<Person> PrintMultipleWindow::selectedContacts() const
{
    QList<Person> persons;
    if (!m_sourceModel || !m_sourceTable->selectionModel()) {
        return persons;
    }
    QModelIndexList rows = m_sourceTable->selectionModel()->selectedRows();
    // Selected rows need not come in the order shown. After sorting, rows picked as 5, 2, 3 are
    // added as 2, 3, 5.
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex &index : rows) {
        // A row that yields no person is left out.
        if (const Person *person = m_sourceModel->personAt(index.row())) {
            persons.append(*person);
        }
    }
    return persons;
}

void PrintMultipleWindow::addSelectedContacts()
{
    addPersons(selectedContacts());
}

// btnAddPerson() returns how many people it took, and the rest are reported as duplicates. With
// five people and three added, `left` is 2 and the notice names 2 duplicates; with 0 left the text
// is empty, which also removes an older notice.
void PrintMultipleWindow::addPersons(const QList<Person> &persons)
{
    const int added = m_controller.btnAddPerson(persons);
    const qsizetype left = persons.size() - added;
    m_notice->setText(left == 1 ? vmPrintMultipleWindow("1 duplicate was not added.")
                      : left > 1
                          ? vmPrintMultipleWindow("%1 duplicates were not added.").arg(left)
                          : QString());
    refresh();
}

void PrintMultipleWindow::refresh()
{
    m_title->setText(m_controller.title());
    setWindowTitle(m_controller.title());
    // In mode 0 the lists stay visible even if the controller reports that it shows no print-list
    // table.
    m_listsPane->setVisible(m_controller.showsPrintListTable() || m_controller.mode() == 0);
    refreshLists();
    refreshPersons();
}

void PrintMultipleWindow::refreshLists()
{
    // The former value is put back at the end instead of false, so a call made during another
    // refresh does not end the outer one's protection early.
    const bool old = m_refreshing;
    m_refreshing = true;
    CAPrintListArrayTableController &table = m_controller.printListArrayTableController();
    m_listsTable->clear();
    for (int row = 0; row < table.printListCount(); ++row) {
        auto *item = new QListWidgetItem(table.nameAt(row), m_listsTable);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // Clearing the table lost its current row, so the controller's selection is set again. A
    // negative row means that no list is selected; there is nothing to remove then, and the button
    // is turned off.
    m_listsTable->setCurrentRow(table.selectedRow());
    m_removeList->setEnabled(table.selectedRow() >= 0);
    m_refreshing = old;
}

// Rebuilds the table of people and its selection, then the check marks in the sort pop-up and the
// enabled states. The controller is read and not changed here.
void PrintMultipleWindow::refreshPersons()
{
    const bool old = m_refreshing;
    m_refreshing = true;
    const CAPrintListTableController &editor = m_controller.printListTableController();
    m_personTable->clear();
    for (const Person &person : editor.content()) {
        const QString title = ContactTableModel::personTitle(person);
        new QListWidgetItem(title.trimmed().isEmpty() ? vmPrintMultipleWindow("No Name") : title, m_personTable);
    }
    for (const int row : editor.selectedRows()) {
        if (QListWidgetItem *item = m_personTable->item(row)) {
            item->setSelected(true);
        }
    }
    if (editor.selectedRow() >= 0) {
        // NoUpdate moves the current row without touching the selection; otherwise the several
        // rows selected just above could be reduced to one.
        m_personTable->setCurrentRow(editor.selectedRow(), QItemSelectionModel::NoUpdate);
        m_personTable->scrollToItem(m_personTable->item(editor.selectedRow()));
    }
    for (int index = 0; index < m_sortPopUp->count(); ++index) {
        const QVariant key = m_sortPopUp->itemData(index);
        if (key.isValid()) {
            m_sortPopUp->setItemIcon(index, QIcon());
            const QString text = m_sortPopUp->itemText(index);
            const bool checked = editor.isSortingEntryChecked(key.toInt());
            const QString mark = QStringLiteral("\u2713 ");
            // An old mark is cut off before a new one is set, so repeated refreshes do not pile
            // marks up in front of the text. An entry that is no longer active goes back to its
            // plain name.
            QString plain = text.startsWith(mark) ? text.mid(mark.size()) : text;
            m_sortPopUp->setItemText(index, checked ? mark + plain : plain);
        }
    }
    m_sortPopUp->setCurrentIndex(0);
    const bool hasList = editor.printListDict() != nullptr;
    // Removing needs a list with people in it. The table itself also stays enabled without a list
    // when print lists are shown, so it can still take a drop.
    m_removePerson->setEnabled(hasList && !editor.content().isEmpty());
    m_personTable->setEnabled(hasList || m_controller.showsPrintListTable());
    m_refreshing = old;
}

// QDialog's accept() and reject() call this too, so Escape ends here like the Cancel button.
// m_ended turns a second call into nothing, which keeps the controller from storing or cancelling
// twice. A result other than OK counts as Cancel.
void PrintMultipleWindow::done(int result)
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    const bool confirmed = result == CAPrintMultipleController::kOK;
    const int answer = confirmed ? m_controller.btnOK() : m_controller.btnCancel();
    // The result of storing is known after btnOK() has run. The alert belongs to the parent
    // widget, because this window closes right below and would take an alert of its own with it.
    if (confirmed && !m_controller.storeSucceeded()) {
        AlertRequest request;
        request.style = AlertRequest::Style::Warning;
        request.message = vmPrintMultipleWindow("The list could not be saved.");
        request.informativeText = vmPrintMultipleWindow("Check that the settings folder can be written.");
        ModalPresenter::current().presentAlert(parentWidget(), request, {});
    }
    // The dialog's result is the controller's answer and not the code passed in, so the handler in
    // runSheet() works with what the controller returned.
    QDialog::done(answer);
}

} // namespace lw
