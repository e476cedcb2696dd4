/*
 * Supplies the persons that a contacts view shows, either from the address book or from the shared
 * importer, and puts them into the table model each source owns. The address book source is driven
 * by signals of the book: a change refills the table, arriving people are appended, and the end of
 * loading settles what a stored group shows. The importer source keeps its own list of persons,
 * which loading replaces and updateTableContent() hands to the model. Appending starts only after
 * a first updateTableContent(), because that call takes everything the book holds at that moment.
 */
#include "ContactSources.h"

#include "AddressBook.h"
#include "CADataSourceContainer.h"
#include "CAEnvironment.h"
#include "Strings.h"
#include "UserDefaults.h"

namespace lw {

// The name also serves the model as the key of its stored sorting, so a source under another name
// starts with the default order. A null `defaults` may be passed on, as the model falls back to
// the shared ones itself.
ContactSource::ContactSource(const QString &name, int defaultSortingKey, UserDefaults *defaults,
                             QObject *parent)
    : QObject(parent)
    , m_model(std::make_unique<ContactTableModel>(name, defaultSortingKey, true, defaults))
{
}

ContactSource::~ContactSource() = default;

AddressBookSource::AddressBookSource(AddressBook *book, UserDefaults *defaults, QObject *parent)
    : ContactSource(Strings::vm(QStringLiteral("Contacts")), kDefaultSortingKey, defaults, parent)
    , m_book(book ? book : &AddressBook::shared())
    , m_defaults(defaults ? defaults : &UserDefaults::shared())
{
    m_groupId = m_defaults->string(kGroupDefault);
    // The peopleAdded handler compares with this count, so it is taken before the signals are
    // connected.
    m_groupCount = m_book->groups().size();
    connect(m_book, &AddressBook::changed, this, [this] {
        m_groupCount = m_book->groups().size();
        emit groupsChanged();
        updateTableContent();
    });
    // While the book loads, its people join the shown rows as they come.
    connect(m_book, &AddressBook::peopleAdded, this, [this](const QList<Person> &added) {
        if (m_book->groups().size() != m_groupCount) { // groups only come while loading
            m_groupCount = m_book->groups().size();
            emit groupsChanged();
        }
        if (!hasSourceContent()) {
            return; // not shown yet: the first showing takes everything there is
        }
        if (m_groupId.isEmpty()) {
            m_model->appendContent(added);
            return;
        }
        QList<Person> members;
        for (const Person &person : added) {
            for (const QString &category : person.categories()) {
                if (AddressBook::groupUniqueId(category) == m_groupId) {
                    members.append(person);
                    // Stops at the first match, so a person listing the category twice is appended
                    // once.
                    break;
                }
            }
        }
        m_model->appendContent(members);
    });
    // A stored group that never came shows everyone once the whole book is there.
    connect(m_book, &AddressBook::loadingFinished, this, [this] {
        // Relies on isLoading() being false by now; otherwise updateTableContent() would ask for
        // the missing group's members again.
        if (hasSourceContent() && !m_groupId.isEmpty() && !groupIds().contains(m_groupId)) {
            updateTableContent();
        }
    });
}

// Compares each name with its direct predecessor only, so equal names have to stand together:
// "Work", "Work", "Work", "Home" get 0, 1, 2 and 0 trailing blanks.
QStringList AddressBookSource::paddedGroupTitles(const QStringList &names)
{
    QStringList titles;
    titles.reserve(names.size());
    int repeats = 0;
    for (int i = 0; i < names.size(); ++i) {
        repeats = (i > 0 && names.at(i) == names.at(i - 1)) ? repeats + 1 : 0;
        titles.append(names.at(i) + QString(repeats, QLatin1Char(' ')));
    }
    return titles;
}

QStringList AddressBookSource::groupTitles() const
{
    QStringList names;
    for (const AddressBook::Group &group : m_book->groups()) {
        names.append(group.name);
    }
    return paddedGroupTitles(names);
}

// Walks the same list as groupTitles(), so an index into one fits the other while the groups stay
// unchanged.
QStringList AddressBookSource::groupIds() const
{
    QStringList ids;
    for (const AddressBook::Group &group : m_book->groups()) {
        ids.append(group.uniqueId);
    }
    return ids;
}

void AddressBookSource::changeGroup(const QString &groupId)
{
    m_groupId = groupId;
    if (groupId.isEmpty()) {
        // All people is remembered as the absence of the key.
        m_defaults->remove(kGroupDefault);
    } else {
        m_defaults->setString(kGroupDefault, groupId);
    }
    updateTableContent();
}

void AddressBookSource::updateTableContent()
{
    // A stored group that is gone shows everyone; the choice is kept until the user picks.
    // While the book loads, the group may still come.
    if (!m_groupId.isEmpty() && (m_book->isLoading() || groupIds().contains(m_groupId))) {
        m_model->setContent(m_book->membersOfGroup(m_groupId));
    } else {
        // m_groupId is not cleared here, so a group that comes back is shown again at the next
        // change of the book.
        m_model->setContent(m_book->people());
    }
}

ImporterSource::ImporterSource(const QString &name, UserDefaults *defaults, QObject *parent)
    : ContactSource(name, ContactTableModel::kUnsorted, defaults, parent)
{
}

void ImporterSource::load(bool direct)
{
    CADataSourceContainer &importer = CADataSourceContainer::sharedDataSourceContainer();
    const std::optional<QList<Person>> persons = name() == ContactsTextFileSource
                                                     ? importer.TextFileSource(m_window, direct)
                                                     : importer.VCFSource(m_window, direct);
    // Without a result the persons held before stay; an empty list is a result and replaces them.
    if (persons) {
        m_held = *persons;
        m_loaded = true;
    }
}

void ImporterSource::updateTableContent()
{
    m_model->setContent(m_held);
}

void ImporterSource::updateCache()
{
    load(true);
    // As long as nothing was ever loaded the table is left alone, so hasSourceContent() stays as
    // it was.
    if (m_loaded) {
        updateTableContent();
    }
    CADataSourceContainer::sharedDataSourceContainer().updateCacheForSource(name());
}

void ImporterSource::synchronize()
{
    load(false);
    updateTableContent();
}

bool ImporterSource::allowsUpdate() const
{
    return CADataSourceContainer::sharedDataSourceContainer().isAllowUpdateCacheForSource(name());
}

} // namespace lw
