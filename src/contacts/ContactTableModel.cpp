/*
 * Shows a list of persons sorted and searched without moving the persons themselves: sorting and
 * searching work on indices into the content, and each shown row is one such index. New content or
 * a new search text runs through updateFilter(), which sorts, collects the matching rows and
 * resets the model. Appended persons are merged into the existing order instead and announced as a
 * layout change, so that selections survive. The sort order and the search matches are kept
 * between calls and made again only when they no longer fit. Rows are collected after sorting,
 * because collecting reads the order.
 */
#include "ContactTableModel.h"

#include "Pasteboard.h"
#include "PersonFieldAccess.h"
#include "PersonName.h"
#include "PropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QMimeData>

#include <algorithm>

namespace lw {

namespace {

QString noName()
{
    return Strings::vm(QStringLiteral("No Name"));
}

using SortKey = ContactTableModel::SortKey;

// A person with a text comes before one without, and the info counts only when both lack a text.
// The tests ask for null, not for empty, so an empty text still counts as a text. Case is ignored:
// "adams" comes before "Baker", and both before a person whose text is null.
bool sortsBefore(const SortKey &a, const SortKey &b)
{
    if (!a.text.isNull() && !b.text.isNull()) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    }
    if (!a.text.isNull() || !b.text.isNull()) {
        return !a.text.isNull();
    }
    if (!a.info.isNull() && !b.info.isNull()) {
        return a.info.compare(b.info, Qt::CaseInsensitive) < 0;
    }
    return false;
}

} // namespace

ContactTableModel::ContactTableModel(const QString &name, int defaultSortingKey, bool isRecipient,
                                     UserDefaults *defaults, QObject *parent)
    : QAbstractListModel(parent)
    , m_name(name)
    , m_defaultSortingKey(defaultSortingKey)
    , m_isRecipient(isRecipient)
    , m_defaults(defaults)
{
    // Looking up the stored key reads m_name and m_defaults, so both have to be set before.
    m_sortingKey = isStoringSortingKeyExist() ? storingSortingKey() : m_defaultSortingKey;
}

ContactTableModel::~ContactTableModel() = default;

UserDefaults &ContactTableModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::shared();
}

void ContactTableModel::setContent(const QList<Person> &persons)
{
    m_content = persons;
    m_hasContent = true;
    // The order is judged by its kind and size alone. Without clearing, new content with as many
    // persons as the old would be shown in the old order.
    m_order.clear();
    m_keys.clear();
    m_orderKind = kUnsorted;
    m_matches.clear();
    updateFilter();
}

void ContactTableModel::appendContent(const QList<Person> &persons)
{
    if (!m_hasContent) {
        setContent(persons);
        return;
    }
    if (persons.isEmpty()) {
        return;
    }
    const qsizetype first = m_content.size();
    m_content.append(persons);
    // An order and search made for the rows before are extended, not made again.
    if (m_orderKind != kUnsorted && m_order.size() == size_t(first)) {
        // Keys are indexed by content position, not by sorted position, so the existing ones stay
        // valid and only the new tail is filled.
        m_keys.resize(size_t(m_content.size()));
        std::vector<int> added;
        added.reserve(size_t(persons.size()));
        for (qsizetype row = first; row < m_content.size(); ++row) {
            m_keys[size_t(row)] = sortKeyOf(m_content.at(row), m_orderKind);
            added.push_back(int(row));
        }
        const auto before = [this](int a, int b) {
            return sortsBefore(m_keys[size_t(a)], m_keys[size_t(b)]);
        };
        std::stable_sort(added.begin(), added.end(), before);
        // The merge needs both parts sorted by the same comparison. With three old rows ordered 2,
        // 0, 1 and new rows 3 and 4 sorted as 4, 3, the list becomes 2, 0, 1, 4, 3 and is merged
        // at position 3.
        m_order.insert(m_order.end(), added.begin(), added.end());
        // Equal keys keep the earlier person first, as one stable sort of everything would.
        std::inplace_merge(m_order.begin(), m_order.begin() + first, m_order.end(), before);
    }
    // Matches made for another search text are not extended; collectRows() makes them anew.
    if (m_matchesFilter == m_filter && m_matches.size() == size_t(first)) {
        for (qsizetype row = first; row < m_content.size(); ++row) {
            m_matches.push_back(matchesFilter(m_content.at(row), m_filter));
        }
    }

    // The shown rows keep their selection and current row: a layout change, not a reset.
    emit layoutAboutToBeChanged();
    // Taken after the signal, because a listener may create persistent indexes while handling it.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> shown(size_t(persistent.size()));
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int row = persistent.at(i).row();
        // Translates the row into a content index while m_rows still describes the old layout;
        // collectRows() below overwrites it. Content indices stay valid, since appending only adds
        // at the end.
        shown[size_t(i)] = row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : -1;
    }
    sortContent();
    collectRows();
    // The inverse of m_rows, with -1 for persons the search hides. For four persons and m_rows 2,
    // 0, 3 it holds 1, -1, 0, 2.
    std::vector<int> rowOfContent(size_t(m_content.size()), -1);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        rowOfContent[size_t(m_rows[row])] = int(row);
    }
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int content = shown[size_t(i)];
        const int row = content >= 0 ? rowOfContent[size_t(content)] : -1;
        moved.append(row >= 0 ? index(row, persistent.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
    emit rowsRebuilt();
}

void ContactTableModel::setFilter(const QString &text)
{
    m_filter = text;
    updateFilter();
}

// The text has to occur within a single one of the three properties: "mit" finds the last name
// Smith, but "Anna Smith" does not find a person whose first name is Anna and last name is Smith.
bool ContactTableModel::matchesFilter(const Person &person, const QString &text)
{
    if (text.isEmpty()) {
        return true;
    }
    for (const QString &property :
         {kABLastNameProperty, kABFirstNameProperty, kABOrganizationProperty}) {
        if (person.stringValue(property).contains(text, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

ContactTableModel::SortKey ContactTableModel::sortKeyOf(const Person &person, int category)
{
    SortKey key;
    key.text = stringForPersonCategory(&person, addressTypeWork, textCategory(category), true);
    // The info is read only as a substitute, so it stays null for a person who has a text.
    if (key.text.isNull()) {
        key.info = stringInfoForPersonCategory(&person, textCategory(category));
    }
    return key;
}

void ContactTableModel::sortContent()
{
    // The whole content is sorted once per content and kind (each person's key read once);
    // a search then keeps the matching persons in that order.
    if (m_sortingKey == kUnsorted ||
        (m_orderKind == m_sortingKey && m_order.size() == size_t(m_content.size()))) {
        return;
    }
    m_keys.resize(size_t(m_content.size()));
    for (int row = 0; row < m_content.size(); ++row) {
        m_keys[size_t(row)] = sortKeyOf(m_content.at(row), m_sortingKey);
    }
    m_order.resize(size_t(m_content.size()));
    for (size_t i = 0; i < m_order.size(); ++i) {
        m_order[i] = int(i);
    }
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        return sortsBefore(m_keys[size_t(a)], m_keys[size_t(b)]);
    });
    // Set together with the finished order; this and the size let the next call return early, for
    // instance when only the search text changed.
    m_orderKind = m_sortingKey;
}

void ContactTableModel::collectRows()
{
    // A change of sorting alone reuses the matches, since they are indexed by content position.
    if (m_matchesFilter != m_filter || m_matches.size() != size_t(m_content.size())) {
        m_matches.resize(size_t(m_content.size()));
        for (qsizetype row = 0; row < m_content.size(); ++row) {
            m_matches[size_t(row)] = matchesFilter(m_content.at(row), m_filter);
        }
        m_matchesFilter = m_filter;
    }
    const bool sorted = m_sortingKey != kUnsorted;
    m_rows.clear();
    m_rows.reserve(size_t(m_content.size()));
    for (int i = 0; i < m_content.size(); ++i) {
        // With m_order 2, 0, 1 and matches for persons 0 and 2, the shown rows are 2, 0.
        const int row = sorted ? m_order[size_t(i)] : i;
        if (m_matches[size_t(row)]) {
            m_rows.push_back(row);
        }
    }
}

void ContactTableModel::updateFilter()
{
    sortContent();
    // Sorting may run before the reset because it changes only m_keys and m_order, which no view
    // reads. m_rows, through which data() finds its person, is replaced inside it.
    beginResetModel();
    collectRows();
    endResetModel();
    emit rowsRebuilt();
}

bool ContactTableModel::isStoringSortingKeyExist() const
{
    // A model without a name has no entry to look up, and storeSortingKey() writes none for it.
    if (m_name.isEmpty()) {
        return false;
    }
    const PropertyList stored = defaults().dictionary(kSortingKeyDefault);
    return stored.isDictionary() && stored.contains(m_name);
}

int ContactTableModel::storingSortingKey() const
{
    if (!isStoringSortingKeyExist()) {
        return kUnsorted;
    }
    return int(defaults().dictionary(kSortingKeyDefault).value(m_name).toInteger());
}

void ContactTableModel::storeSortingKey() const
{
    if (m_name.isEmpty()) {
        return;
    }
    // One dictionary holds the keys of all named models, so it is read, changed in this model's
    // entry and written back whole; the other entries survive.
    PropertyList stored = defaults().dictionary(kSortingKeyDefault);
    if (!stored.isDictionary()) {
        stored = PropertyList::dictionary();
    }
    stored.insert(m_name, PropertyList::integer(m_sortingKey));
    defaults().setObject(kSortingKeyDefault, stored);
}

// `row` counts shown rows. The pointer leads into m_content and must not be kept across
// setContent() or appendContent().
const Person *ContactTableModel::personAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size()) {
        return nullptr;
    }
    return &m_content.at(m_rows[size_t(row)]);
}

// Looks through the shown rows only, so a person hidden by the search gives -1, whereas
// searchPerson() goes through the whole content.
int ContactTableModel::rowOfPerson(const QString &uniqueId) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_content.at(m_rows[row]).uniqueId() == uniqueId) {
            return int(row);
        }
    }
    return -1;
}

const Person *ContactTableModel::searchPerson(const Person &person) const
{
    for (const Person &candidate : m_content) {
        if (candidate == person) {
            return &candidate;
        }
    }
    return nullptr;
}

QString ContactTableModel::titleForPersonWithFirstName(const QString &first, const QString &last)
{
    if (first.isEmpty() && last.isEmpty()) {
        return noName();
    }
    if (first.isEmpty()) {
        return last;
    }
    if (last.isEmpty()) {
        return first;
    }
    return composedPersonName(first, last);
}

QString ContactTableModel::titleForCompany(const QString &company)
{
    return company.isEmpty() ? noName() : company;
}

// A person marked as a company shows the company if there is one, otherwise the name. Anyone else
// shows the name and falls back to the company: Ann Lee of Acme gives "Acme" when marked and her
// name when not. With neither, the title is the "No Name" text.
QString ContactTableModel::personTitle(const Person &person)
{
    const QString first = person.stringValue(kABFirstNameProperty);
    const QString last = person.stringValue(kABLastNameProperty);
    const QString company = person.stringValue(kABOrganizationProperty);
    if (person.showsAsCompany()) {
        return company.isEmpty() ? titleForPersonWithFirstName(first, last)
                                 : titleForCompany(company);
    }
    if (!first.isEmpty() || !last.isEmpty()) {
        return titleForPersonWithFirstName(first, last);
    }
    return titleForCompany(company);
}

int ContactTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ContactTableModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which personAt() gives null, so it needs no test of its
    // own.
    const Person *person = personAt(index.row());
    if (!person || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return personTitle(*person);
}

Qt::ItemFlags ContactTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && m_allowDrag) {
        flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

QStringList ContactTableModel::mimeTypes() const
{
    // Has to name the same two types that mimeData() fills.
    return {kPersonListType, Pasteboard::kPersonsType};
}

// Offers the same persons in two forms: a property list with one vCard per person, and all of them
// written together by VCardCodec. Rows without a person are left out, and null means there is
// nothing to drag. The caller owns the returned object.
QMimeData *ContactTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_allowDrag || indexes.isEmpty()) {
        return nullptr;
    }
    QList<PropertyList> cards;
    QList<Person> persons;
    for (const QModelIndex &index : indexes) {
        if (const Person *person = personAt(index.row())) {
            cards.append(PropertyList::data(person->vCardRepresentation()));
            persons.append(*person);
        }
    }
    if (persons.isEmpty()) {
        return nullptr;
    }
    auto *data = new QMimeData;
    data->setData(kPersonListType, PropertyList::array(cards).toXml());
    data->setData(Pasteboard::kPersonsType, VCardCodec::write(persons));
    return data;
}

} // namespace lw
