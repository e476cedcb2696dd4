#include "CACatalogContactsView.h"
#include "PlaceholderWidth.h"
#include "PaletteColours.h"

#include "AddressBook.h"
#include "CAContactEditorView.h"
#include "CADocView.h"
#include "CADataSourceContainer.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CALocalContactBase.h"
#include "CAPersonListDictionary.h"
#include "CAPrintListArray.h"
#include "CASenderList.h"
#include "CFTAAddressPanel.h"
#include "ContactSources.h"
#include "MergeFieldVocabulary.h"
#include "ModalPresenter.h"
#include "NotificationCenter.h"
#include "PrintMultipleWindow.h"
#include "StoredPerson.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSet>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace {

constexpr int kAddressBookTag = 0;
constexpr int kVCardTag = 5;
constexpr int kTextFileTag = 6;
constexpr int kLocalBaseTag = 10;
constexpr int kSourceTags = 11;
constexpr int kFirstPrintListTag = 11;
// The print-lists window's modes and its OK answer (CAPrintMultipleController).
constexpr int kPrintListsMode = 1;
constexpr int kNewPrintListMode = 2;
constexpr int kSendersMode = 3;
constexpr int kLocalBaseMode = 4;
constexpr int kPrintMultipleOK = 2;

QString myRecipientsName()
{
    return Strings::vm(QStringLiteral("My Recipients"));
}

QString editToolTip()
{
    return Strings::vm(QStringLiteral("Edit contact database or print list"));
}

} // namespace

CACatalogContactsView::CACatalogContactsView(QWidget *parent, AddressBook *book,
                                             UserDefaults *defaults)
    : QWidget(parent)
    , m_defaults(defaults ? defaults : &UserDefaults::shared())
    , m_addressBook(std::make_unique<AddressBookSource>(book, m_defaults))
    , m_vCardSource(std::make_unique<ImporterSource>(ContactsVCFSource, m_defaults))
    , m_textSource(std::make_unique<ImporterSource>(ContactsTextFileSource, m_defaults))
    , m_localBase(std::make_unique<ContactTableModel>(myRecipientsName(),
                                                      ContactTableModel::kUnsorted, true,
                                                      m_defaults))
    , m_senders(std::make_unique<ContactTableModel>(QString(), ContactTableModel::kUnsorted,
                                                    false, m_defaults))
    , m_printList(std::make_unique<ContactTableModel>(QString(), ContactTableModel::kUnsorted,
                                                      true, m_defaults))
{
    setObjectName(QStringLiteral("contactsPane"));
    m_vCardSource->setWindow(this);
    m_textSource->setWindow(this);

    m_sourcePopup = new QComboBox(this);
    m_sourcePopup->setObjectName(QStringLiteral("contactsSourcePopup"));
    m_sourcePopup->setAccessibleName(Strings::vm(QStringLiteral("Contact Source")));
    m_groupPopup = new QComboBox(this);
    m_groupPopup->setObjectName(QStringLiteral("contactsGroupPopup"));
    m_groupPopup->setAccessibleName(Strings::vm(QStringLiteral("Group")));
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("contactsSearchField"));
    m_searchField->setPlaceholderText(Strings::vm(QStringLiteral("Search")));
    m_searchField->setToolTip(Strings::vm(QStringLiteral("Search contacts")));
    m_searchField->setClearButtonEnabled(true);
    keepPlaceholderReadable(m_searchField);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("contactsSortButton"));
    m_sortButton->setText(Strings::vm(QStringLiteral("Sort")));
    m_sortButton->setToolTip(Strings::vm(QStringLiteral("Choose the order in which contacts are displayed")));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortMenu = new QMenu(m_sortButton);
    m_sortButton->setMenu(m_sortMenu);
    m_updateButton = new QToolButton(this);
    m_updateButton->setObjectName(QStringLiteral("contactsUpdateButton"));
    m_updateButton->setText(Strings::vm(QStringLiteral("Update")));
    m_tableView = new QListView(this);
    m_tableView->setObjectName(QStringLiteral("contactsTable"));
    m_tableView->setAccessibleName(Strings::vm(QStringLiteral("Contacts")));
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setDragEnabled(true);
    m_tableView->setDragDropMode(QAbstractItemView::DragOnly);
    // Ctrl+A selects the contacts, not the canvas's objects.
    m_tableView->installEventFilter(this);
    // A shown print list takes rows dragged from other contact tables.
    m_tableView->viewport()->setAcceptDrops(true);
    m_tableView->viewport()->installEventFilter(this);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("contactsNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    m_tableView->setStyleSheet(
        QStringLiteral("QListView { background: %1; }")
            .arg(paletteBackground(QColor(212, 219, 228), m_tableView->palette()).name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_sourcePopup);
    layout->addWidget(m_groupPopup);
    auto *row = new QHBoxLayout;
    row->addWidget(m_searchField, 1);
    row->addWidget(m_sortButton);
    row->addWidget(m_updateButton);
    layout->addLayout(row);
    layout->addWidget(m_tableView, 1);
    layout->addWidget(m_notice);

    fillSortMenu();
    reloadStoredLists();
    fillSourcePopup();

    connect(m_sourcePopup, qOverload<int>(&QComboBox::activated), this,
            &CACatalogContactsView::chooseSourcePopupItem);
    connect(m_groupPopup, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QStringList ids = m_addressBook->groupIds();
        m_addressBook->changeGroup(index > 0 && index <= ids.size() ? ids.at(index - 1) : QString());
    });
    connect(m_addressBook.get(), &AddressBookSource::groupsChanged, this,
            &CACatalogContactsView::fillGroupPopup);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_activeModel) {
            m_activeModel->setFilter(text);
        }
    });
    connect(m_updateButton, &QToolButton::clicked, this, [this] {
        if (editedListMode() != 0) {
            editLists(editedListMode());
        } else {
            onUpdate();
        }
    });
    connect(m_tableView, &QListView::clicked, this, [this](const QModelIndex &) {
        // A click that changed the selection was applied already; one on the selected row
        // applies it again.
        if (!m_justChanged) {
            applySelectedPerson();
        }
        m_justChanged = false;
    });
    connect(m_tableView, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { onDoubleClick(index.row()); });

    NotificationCenter &center = NotificationCenter::shared();
    center.addObserver(this, QStringLiteral("Change Address Selection Notification"), nullptr,
                       [this](const Notification &n) {
                           CADocView *own = canvas();
                           if (own && n.sender == own) {
                               updateWithView(own);
                           }
                       });
    center.addObserver(this, QStringLiteral("Change PrintList Items"), nullptr,
                       [this](const Notification &) {
                           reloadStoredLists();
                           fillSourcePopup();
                           refreshShownPrintList();
                       });
    for (const QString &name : {QStringLiteral("Update Sender List Controller"),
                                QStringLiteral("Update Local Base Controller")}) {
        center.addObserver(this, name, nullptr,
                           [this](const Notification &) { reloadStoredLists(); });
    }
    center.addObserver(this, QStringLiteral("Update Cache  Notification"), nullptr,
                       [this](const Notification &n) {
                           const QString name = n.userInfo.value(QStringLiteral("DataSourceName")).toString();
                           CADataSourceContainer &importer =
                               CADataSourceContainer::sharedDataSourceContainer();
                           // A failed import leaves the table as it was.
                           for (ImporterSource *source : {m_vCardSource.get(), m_textSource.get()}) {
                               if (source->name() == name && !importer.isErrorDuringImporting()) {
                                   const qsizetype before = source->model().content().size();
                                   source->synchronize();
                                   importArrived(*source, before);
                               }
                           }
                           importer.setAllowUpdateCache(true, name);
                           refreshUpdateButton();
                       });
    for (const QString &notice : {QStringLiteral("Allow Update Cache Notification"),
                                  QStringLiteral("Forbid Update Cache Notification")}) {
        center.addObserver(this, notice, nullptr,
                           [this](const Notification &) { refreshUpdateButton(); });
    }

    for (const auto notice : {&AddressBook::loadingFinished, &AddressBook::changed}) {
        connect(&m_addressBook->book(), notice, this, &CACatalogContactsView::refreshBookHint);
    }
    CADataSourceContainer &importer = CADataSourceContainer::sharedDataSourceContainer();
    m_imports[0] = importer.importCount(m_vCardSource->name());
    m_imports[1] = importer.importCount(m_textSource->name());

    fillGroupPopup();
    selectContactsViewWithIdentifier(CAEnvironment::contactsViewItemId());
}

void CACatalogContactsView::showNotice(const QString &text)
{
    m_bookHint = false;
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void CACatalogContactsView::importArrived(ImporterSource &source, qsizetype before)
{
    int &seen = m_imports[&source == m_vCardSource.get() ? 0 : 1];
    const int count = CADataSourceContainer::sharedDataSourceContainer().importCount(source.name());
    if (count == seen) {
        return; // a refresh from the cache, or an import that brought nothing
    }
    seen = count;
    if (m_shownView != contactsviews::kRecipients || m_activeModel != &source.model()) {
        m_searchField->clear();
        changeSourceWithName(source.name());
        m_defaults->setString(kDataSourceDefault, source.name());
        CAEnvironment::setContactsViewItemId(contactsviews::kRecipients);
        emit contactsViewChanged();
    }
    const qsizetype now = source.model().content().size();
    QString text = Strings::vm(QStringLiteral("%1 contacts imported; they are under \u201c%2\u201d."))
                       .arg(now)
                       .arg(source.name());
    if (before > 0) {
        text += QLatin1Char(' ') +
                Strings::vm(QStringLiteral("They replace the %1 imported before.")).arg(before);
    }
    showNotice(text);
}

void CACatalogContactsView::refreshBookHint()
{
    const bool empty = m_activeModel == &m_addressBook->model() &&
                       !m_addressBook->book().isLoading() && m_activeModel->rowCount() == 0 &&
                       m_searchField->text().isEmpty();
    if (empty) {
        m_notice->setText(
            Strings::vm(QStringLiteral("No contacts in %1. Put vCard files there, choose "
                                       "another folder in Preferences, or choose File > "
                                       "Import Contacts."))
                .arg(QDir::toNativeSeparators(m_addressBook->book().folder())));
        m_notice->show();
        m_bookHint = true;
    } else if (m_bookHint) {
        showNotice(QString());
    }
}

bool CACatalogContactsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
         event->type() == QEvent::Drop)) {
        auto *drop = static_cast<QDropEvent *>(event);
        const bool wanted = m_activeModel == m_printList.get() && drop->source() != m_tableView &&
                            drop->mimeData()->hasFormat(ContactTableModel::kPersonListType);
        if (!wanted) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop) {
            addToShownPrintList(PersonDropList::personsFromMimeData(drop->mimeData()));
        }
        return true;
    }
    if (watched == m_tableView && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CACatalogContactsView::~CACatalogContactsView()
{
    NotificationCenter::shared().removeObserversOwnedBy(this);
}

void CACatalogContactsView::setCanvasProvider(std::function<CADocView *()> provider)
{
    m_canvasProvider = std::move(provider);
}

CADocView *CACatalogContactsView::canvas() const
{
    if (m_canvasProvider) {
        return m_canvasProvider();
    }
    QWidget *top = window();
    return top && top != this ? top->findChild<CADocView *>() : nullptr;
}

QString CACatalogContactsView::activeSourceName() const
{
    return m_activeModel ? m_activeModel->name() : QString();
}

bool CACatalogContactsView::isMultipleSelection() const
{
    return m_tableView->selectionModel() &&
           m_tableView->selectionModel()->selectedRows().size() > 1;
}

QList<Person> CACatalogContactsView::selectedPeople() const
{
    QList<Person> persons;
    if (!m_activeModel || !m_tableView->selectionModel()) {
        return persons;
    }
    QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    persons.reserve(rows.size());
    for (const QModelIndex &index : rows) {
        if (const Person *person = m_activeModel->personAt(index.row())) {
            persons.append(*person);
        }
    }
    return persons;
}

void CACatalogContactsView::reloadStoredLists()
{
    m_senders->setContent(CASenderList::getShared().personListDict()->personList());
    m_localBase->setContent(CALocalContactBase::getShared().personListDict()->personList());
}

void CACatalogContactsView::fillSourcePopup()
{
    QStringList names(kSourceTags);
    names[kAddressBookTag] = m_addressBook->name();
    names[kVCardTag] = m_vCardSource->name();
    names[kTextFileTag] = m_textSource->name();
    names[kLocalBaseTag] = m_localBase->name();
    const CAPrintListArray &lists = CAPrintListArray::getShared();
    QStringList printLists;
    for (int i = 0; i < lists.count(); ++i) {
        printLists.append(lists.getPrintListNameAt(i));
    }
    m_fillingPopup = true;
    const int kept = m_sourcePopup->currentData().isValid() ? m_sourcePopup->currentData().toInt() : -2;
    m_sourcePopup->clear();
    for (const ContactsPopupItem &item : contactsPopupItems(names, printLists)) {
        const QString indent = item.indent > 0 ? QStringLiteral("    ") : QString();
        m_sourcePopup->addItem(indent + item.title, item.tag);
    }
    m_fillingPopup = false;
    selectPopupTag(kept);
}

void CACatalogContactsView::selectPopupTag(int tag)
{
    const int index = m_sourcePopup->findData(tag);
    if (index >= 0) {
        m_sourcePopup->setCurrentIndex(index);
    }
}

void CACatalogContactsView::fillGroupPopup()
{
    m_groupPopup->clear();
    m_groupPopup->addItem(Strings::vm(QStringLiteral("All")));
    m_groupPopup->addItems(m_addressBook->groupTitles());
    const int at = int(m_addressBook->groupIds().indexOf(m_addressBook->selectedGroupId()));
    m_groupPopup->setCurrentIndex(at >= 0 ? at + 1 : 0);
}

void CACatalogContactsView::fillSortMenu()
{
    m_sortMenu->clear();
    for (const int key : contactSortEntries()) {
        if (key == 0) {
            m_sortMenu->addSeparator();
            continue;
        }
        const QString title = key == ContactTableModel::kUnsorted
                                  ? Strings::vm(QStringLiteral("From Source"))
                                  : MergeFieldVocabulary::getLabelFromTextCategory(textCategory(key));
        QAction *action = m_sortMenu->addAction(title);
        action->setData(key);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, key] { sortBy(key); });
    }
    connect(m_sortMenu, &QMenu::aboutToShow, this, [this] {
        const int current = m_activeModel ? m_activeModel->sortingKey() : ContactTableModel::kUnsorted;
        for (QAction *action : m_sortMenu->actions()) {
            if (!action->isSeparator()) {
                action->setChecked(action->data().toInt() == current);
            }
        }
    });
}

void CACatalogContactsView::showModel(ContactTableModel *model)
{
    if (model != m_activeModel) {
        showNotice(QString());
    }
    m_activeModel = model;
    // The view makes a new selection model per model and leaves the old one to its owner.
    QItemSelectionModel *old = m_tableView->selectionModel();
    if (m_tableView->model() != model) {
        m_tableView->setModel(model);
    }
    if (old && old != m_tableView->selectionModel()) {
        old->deleteLater();
    }
    QItemSelectionModel *selection = m_tableView->selectionModel();
    if (selection && selection != old) {
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this, selection](const QItemSelection &, const QItemSelection &) {
                    if (!selection->selectedRows().isEmpty()) {
                        m_justChanged = true;
                        storeDefaultSender();
                        applySelectedPerson();
                    }
                });
    }
    if (model) {
        model->setFilter(m_searchField->text());
    }
    const bool addressBook = model == &m_addressBook->model();
    m_groupPopup->setVisible(addressBook);
    const bool editing = model == m_senders.get() || model == m_printList.get() ||
                         model == m_localBase.get();
    m_updateButton->setText(editing ? Strings::vm(QStringLiteral("Edit"))
                                    : Strings::vm(QStringLiteral("Update")));
    m_updateButton->setToolTip(editing ? editToolTip()
                                       : Strings::vm(QStringLiteral("Update the current data source")));
    refreshUpdateButton();
    refreshBookHint();
}

void CACatalogContactsView::refreshUpdateButton()
{
    ContactTableModel *model = m_activeModel;
    const bool editing = model == m_senders.get() || model == m_printList.get() ||
                         model == m_localBase.get();
    bool allowed = model != nullptr;
    if (model == &m_vCardSource->model()) {
        allowed = m_vCardSource->allowsUpdate();
    } else if (model == &m_textSource->model()) {
        allowed = m_textSource->allowsUpdate();
    }
    m_updateButton->setEnabled(allowed || editing);
}

void CACatalogContactsView::selectContactsViewWithIdentifier(const QString &identifier)
{
    if (!m_searchField->text().isEmpty()) {
        const QSignalBlocker blocker(m_searchField);
        m_searchField->clear();
        if (m_activeModel) {
            m_activeModel->setFilter(QString());
        }
    }
    if (identifier == contactsviews::kSenders) {
        m_shownView = identifier;
        m_senders->setContent(CASenderList::getShared().personListDict()->personList());
        showModel(m_senders.get());
        selectPopupTag(-1);
    } else if (identifier == contactsviews::kRecipients) {
        m_shownView = identifier;
        const QString stored = m_defaults->string(kDataSourceDefault);
        changeSourceWithName(stored.isEmpty() ? m_addressBook->name() : stored);
    } else if (identifier == contactsviews::kPrintLists) {
        CAPrintListArray &lists = CAPrintListArray::getShared();
        if (lists.count() == 0) {
            // Nothing to show yet: the recipients stay in view and the remembered view is kept.
            if (m_shownView.isEmpty()) {
                selectContactsViewWithIdentifier(contactsviews::kRecipients);
            }
            return;
        }
        m_shownView = identifier;
        changePrintList(clampedPrintListIndex(m_defaults->integer(QStringLiteral("CurrentPrintListIndex"), 0),
                                              lists.count()));
    } else {
        return;
    }
    CAEnvironment::setContactsViewItemId(m_shownView);
    emit contactsViewChanged();
}

int CACatalogContactsView::editedListMode() const
{
    if (m_activeModel == m_printList.get()) {
        return kPrintListsMode;
    }
    if (m_activeModel == m_senders.get()) {
        return kSendersMode;
    }
    if (m_activeModel == m_localBase.get()) {
        return kLocalBaseMode;
    }
    return 0;
}

void CACatalogContactsView::editLists(int mode)
{
    const QModelIndex current = m_tableView->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    PrintMultipleWindow::runSheet(window(), mode, row, [this, mode](int answer, int selected) {
        if (mode == kNewPrintListMode && CAPrintListArray::getShared().count() > 0) {
            selectContactsViewWithIdentifier(contactsviews::kPrintLists);
        }
        // The row chosen in the window is applied here, as a click would.
        if (answer == kPrintMultipleOK && selected >= 0 && m_activeModel &&
            selected < m_activeModel->rowCount()) {
            m_tableView->setCurrentIndex(m_activeModel->index(selected));
        }
    });
}

void CACatalogContactsView::refreshShownPrintList()
{
    if (m_shownView != contactsviews::kPrintLists) {
        return;
    }
    const int count = CAPrintListArray::getShared().count();
    if (count == 0) {
        selectContactsViewWithIdentifier(contactsviews::kRecipients);
        return;
    }
    changePrintList(clampedPrintListIndex(CAPrintListArray::getShared().currentPrintListIndex(),
                                          count));
}

void CACatalogContactsView::storeDefaultSender()
{
    if (m_activeModel != m_senders.get()) {
        return;
    }
    const Person *person = m_senders->personAt(m_tableView->currentIndex().row());
    if (!person) {
        return;
    }
    // The index in the stored list, whatever the table's filter and order.
    const QList<Person> senders = CASenderList::getShared().personListDict()->personList();
    for (int i = 0; i < senders.size(); ++i) {
        if (senders.at(i).uniqueId() == person->uniqueId()) {
            CASenderList::storeDefaultPersonIndex(i);
            return;
        }
    }
}

void CACatalogContactsView::changePrintList(int index)
{
    CAPrintListArray &lists = CAPrintListArray::getShared();
    if (index < 0 || index >= lists.count()) {
        return;
    }
    lists.setCurrentPrintListIndex(index);
    m_defaults->setInteger(kCurrentPrintListIndexKey, lists.currentPrintListIndex());
    m_printList->setContent(lists.getPrintListAt(index));
    m_shownView = contactsviews::kPrintLists;
    showModel(m_printList.get());
    selectPopupTag(kFirstPrintListTag + index);
}

void CACatalogContactsView::addToShownPrintList(const QList<Person> &persons)
{
    CAPrintListArray &lists = CAPrintListArray::getShared();
    const int index = lists.currentPrintListIndex();
    if (persons.isEmpty() || index < 0 || index >= lists.count()) {
        return;
    }
    QList<Person> list = lists.getPrintListAt(index);
    QSet<QString> present;
    for (const Person &person : std::as_const(list)) {
        present.insert(StoredPerson::equalityKey(person));
    }
    qsizetype left = 0;
    for (const Person &person : persons) {
        const QString key = StoredPerson::equalityKey(person);
        if (present.contains(key)) {
            ++left;
            continue;
        }
        present.insert(key);
        list.append(person);
    }
    CAPrintListArray::sortPrintList(list, lists.getPrintListSortValueAt(index));
    lists.replacePrintListAt(index, list);
    if (!lists.store()) {
        AlertRequest request;
        request.message = Strings::vm(QStringLiteral("The list could not be saved."));
        request.informativeText =
            Strings::vm(QStringLiteral("Check that the settings folder can be written."));
        ModalPresenter::current().presentAlert(window(), request, {});
    }
    showNotice(left == 1 ? Strings::vm(QStringLiteral("1 duplicate was not added."))
               : left > 1 ? Strings::vm(QStringLiteral("%1 duplicates were not added.")).arg(left)
                          : QString());
    m_printList->setContent(list);
    NotificationCenter::shared().post(QStringLiteral("Change PrintList Items"), this);
}

void CACatalogContactsView::changeSourceWithName(const QString &name)
{
    m_shownView = contactsviews::kRecipients;
    ContactTableModel *model = &m_addressBook->model();
    if (name == m_vCardSource->name() || name == m_textSource->name()) {
        ImporterSource *source = name == m_vCardSource->name() ? m_vCardSource.get()
                                                                : m_textSource.get();
        if (!source->hasSourceContent()) {
            source->load(false);
            source->updateTableContent();
        }
        model = &source->model();
    } else if (name == m_localBase->name()) {
        m_localBase->setContent(CALocalContactBase::getShared().personListDict()->personList());
        model = m_localBase.get();
    } else if (!m_addressBook->hasSourceContent()) {
        m_addressBook->updateTableContent();
    }
    showModel(model);
    selectPopupTag(model == &m_addressBook->model() ? kAddressBookTag
                   : model == &m_vCardSource->model() ? kVCardTag
                   : model == &m_textSource->model() ? kTextFileTag
                                                     : kLocalBaseTag);
}

void CACatalogContactsView::chooseSourcePopupItem(int index)
{
    if (m_fillingPopup || index < 0 || index >= m_sourcePopup->count()) {
        return;
    }
    const int tag = m_sourcePopup->itemData(index).toInt();
    if (tag == -1) {
        selectContactsViewWithIdentifier(contactsviews::kSenders);
    } else if (tag == -2) {
        selectContactsViewWithIdentifier(contactsviews::kRecipients);
    } else if (tag == -3) {
        if (CAPrintListArray::getShared().count() == 0) {
            // No list yet: the print-lists window starts one.
            editLists(kNewPrintListMode);
            return;
        }
        selectContactsViewWithIdentifier(contactsviews::kPrintLists);
    } else if (tag >= kFirstPrintListTag) {
        m_searchField->clear();
        changePrintList(tag - kFirstPrintListTag);
        CAEnvironment::setContactsViewItemId(contactsviews::kPrintLists);
    } else {
        m_searchField->clear();
        const QString name = m_sourcePopup->itemText(index).trimmed();
        changeSourceWithName(name);
        m_defaults->setString(kDataSourceDefault, activeSourceName());
        CAEnvironment::setContactsViewItemId(contactsviews::kRecipients);
        // A file source that holds nothing asks for its file now.
        for (ImporterSource *source : {m_vCardSource.get(), m_textSource.get()}) {
            if (m_activeModel == &source->model() && !source->hasSourceContent()) {
                source->updateCache();
            }
        }
    }
}

void CACatalogContactsView::sortBy(int key)
{
    ContactTableModel *model = m_activeModel;
    if (!model) {
        return;
    }
    const Person *selected = model->personAt(m_tableView->currentIndex().row());
    const QString selectedId = selected ? selected->uniqueId() : QString();
    model->setSortingKey(key == ContactTableModel::kUnsorted ? model->defaultSortingKey() : key);
    model->storeSortingKey();
    model->updateFilter();
    if (!selectedId.isEmpty()) {
        const int row = model->rowOfPerson(selectedId);
        if (row >= 0) {
            const QSignalBlocker blocker(m_tableView->selectionModel());
            m_tableView->setCurrentIndex(model->index(row));
            m_tableView->scrollTo(model->index(row));
        }
    }
}

void CACatalogContactsView::chooseRow(int row)
{
    if (!m_activeModel || row < 0 || row >= m_activeModel->rowCount()) {
        return;
    }
    m_tableView->setCurrentIndex(m_activeModel->index(row));
    m_justChanged = false;
}

void CACatalogContactsView::applySelectedPerson()
{
    if (!m_activeModel || !m_tableView->selectionModel()) {
        return;
    }
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    const Person *person = rows.isEmpty() ? nullptr : m_activeModel->personAt(rows.first().row());
    CADocView *target = canvas();
    if (!person || !target) {
        return;
    }
    target->changePersonWithPerson(*person, m_activeModel->isRecipient());
    if (m_activeModel == m_printList.get()) {
        if (auto *document = dynamic_cast<CADocument *>(target->document())) {
            const CAPrintListArray &lists = CAPrintListArray::getShared();
            document->setPrintListName(lists.getPrintListNameAt(lists.currentPrintListIndex()));
        }
    }
}

void CACatalogContactsView::updateWithView(CADocView *view)
{
    if (!view || !view->coreView()) {
        return;
    }
    std::optional<bool> role;
    for (const CFTComponent *object : view->coreView()->selection()) {
        if (dynamic_cast<const CFTAAddressPanel *>(object)) {
            role = object->GetToFrom();
            break;
        }
    }
    const QString target =
        contactsViewForSelection(role, CAEnvironment::contactsViewItemId(), m_shownView);
    if (!target.isEmpty()) {
        selectContactsViewWithIdentifier(target);
    }
}

void CACatalogContactsView::onUpdate()
{
    if (m_activeModel == &m_addressBook->model()) {
        m_addressBook->book().reload();
        m_addressBook->updateTableContent();
    } else if (m_activeModel == &m_vCardSource->model()) {
        m_vCardSource->updateCache();
    } else if (m_activeModel == &m_textSource->model()) {
        m_textSource->updateCache();
    }
}

void CACatalogContactsView::onDoubleClick(int row)
{
    editRow(row);
}

CAContactEditorDialog *CACatalogContactsView::editRow(int row)
{
    ContactTableModel *model = m_activeModel;
    const Person *shown = model ? model->personAt(row) : nullptr;
    if (!shown) {
        return nullptr;
    }
    using Origin = CAContactEditorController::Origin;
    Origin origin = Origin::Imported;
    if (model == &m_addressBook->model()) {
        origin = Origin::AddressBook;
    } else if (model == m_senders.get()) {
        origin = Origin::Senders;
    } else if (model == m_localBase.get()) {
        origin = Origin::MyRecipients;
    } else if (model == m_printList.get()) {
        origin = Origin::PrintList;
    }
    const int printList = CAPrintListArray::getShared().currentPrintListIndex();
    if (!m_editor) {
        m_editor = new CAContactEditorDialog(window());
    }
    QPointer<CACatalogContactsView> self = this;
    QPointer<ContactTableModel> target = model;
    m_editor->openForPerson(*shown, window(), [self, target, origin, printList](
                                                  const std::optional<Person> &person) {
        if (!self || !person) {
            return; // cancelled: nothing changes
        }
        self->storeEdited(*person, origin, printList, target);
    });
    return m_editor;
}

void CACatalogContactsView::storeEdited(const Person &person,
                                        CAContactEditorController::Origin origin, int printList,
                                        ContactTableModel *model)
{
    using Origin = CAContactEditorController::Origin;
    QString error;
    if (!CAContactEditorController::storeEditedPerson(person, origin, printList, &error,
                                                      &m_addressBook->book())) {
        AlertRequest request;
        request.message = Strings::vm(QStringLiteral("The contact could not be saved."));
        request.informativeText = error;
        ModalPresenter::current().presentAlert(window(), request, {});
        return;
    }
    // The edit reaches what shows the person: the canvas, when it shows that person, and the
    // copies of the person in the print lists.
    if (CADocView *target = canvas()) {
        if (auto *document = dynamic_cast<CADocument *>(target->document())) {
            const bool role = model ? model->isRecipient() : true;
            const Person *shown = document->currentPerson(role);
            if (shown && shown->uniqueId() == person.uniqueId()) {
                target->changePersonWithPerson(person, role);
            }
        }
    }
    if (origin != Origin::PrintList) {
        CAPrintListArray &lists = CAPrintListArray::getShared();
        bool changed = false;
        for (int i = 0; i < lists.count(); ++i) {
            QList<Person> list = lists.getPrintListAt(i);
            bool here = false;
            for (Person &p : list) {
                if (p.uniqueId() == person.uniqueId()) {
                    p = person;
                    here = true;
                }
            }
            if (here) {
                lists.replacePrintListAt(i, list);
                changed = true;
            }
        }
        if (changed) {
            lists.store();
            NotificationCenter::shared().post(QStringLiteral("Change PrintList Items"), this);
        }
    }
    switch (origin) {
    case Origin::AddressBook:
        m_addressBook->updateTableContent();
        break;
    case Origin::Senders:
    case Origin::MyRecipients:
        reloadStoredLists();
        NotificationCenter::shared().post(QStringLiteral("Change PrintList Items"), this);
        break;
    case Origin::PrintList:
        if (model == m_printList.get()) {
            m_printList->setContent(CAPrintListArray::getShared().getPrintListAt(printList));
        }
        NotificationCenter::shared().post(QStringLiteral("Change PrintList Items"), this);
        break;
    case Origin::Imported:
        if (model) {
            // Kept for this run; the imported file itself is not rewritten.
            QList<Person> persons = model->content();
            for (Person &p : persons) {
                if (p.uniqueId() == person.uniqueId()) {
                    p = person;
                }
            }
            model->setContent(persons);
        }
        break;
    }
}

} // namespace lw
