/*
 * Moves text between the form's values (m_values) and a working copy of one person, and puts the
 * confirmed person back in its store. The fill methods read and the save methods write, both
 * walking the fields() table, with kindOf supplying the kind where a pop-up chooses it. m_at and
 * m_popup decide which entry of the person a value belongs to, so old values must be saved before
 * either changes and new ones read afterwards. storeEditedPerson is static and uses none of this
 * state.
 */
#include "CAContactEditorController.h"

#include "AddressBook.h"
#include "CALocalContactBase.h"
#include "CAPersonListDictionary.h"
#include "CAPrintListArray.h"
#include "CASenderList.h"
#include "MergeFieldVocabulary.h"
#include "MultiValue.h"
#include "PersonFieldAccess.h"
#include "Strings.h"

namespace lw {

namespace {

// Replaces the person of the same id in the list; false when the list has none.
bool replaceById(QList<Person> &persons, const Person &person)
{
    // Stops at the first match and changes the caller's list, which in storeEditedPerson is a
    // copy, so the store sees nothing until that list is put back.
    for (Person &p : persons) {
        if (p.uniqueId() == person.uniqueId()) {
            p = person;
            return true;
        }
    }
    return false;
}

void fail(QString *errorMessage, const QString &text)
{
    if (errorMessage) {
        *errorMessage = text;
    }
}

} // namespace

const std::array<CAContactEditorController::FieldInfo, CAContactEditorController::FieldCount> &
CAContactEditorController::fields()
{
    // info() uses the Field value as an index, so the rows must stand in enum order: Street is 8
    // and finds the ninth row, kind 5. A new field needs its row at the same position in both.
    static const std::array<FieldInfo, FieldCount> table{{
        {Prefix, "Prefix", 19, false},
        {FirstName, "First Name", 17, false},
        {LastName, "Last Name", 18, false},
        {MiddleName, "Middle", 108, false},
        {Suffix, "Suffix", 24, false},
        {Company, "Company", 2, false},
        {Dept, "Department", 20, false},
        {Title, "Title", 4, false},
        {Street, "Street", 5, true},
        {City, "City", 13, true},
        {State, "State/Province", 14, true},
        {Country, "Country", 16, true},
        {Zip, "ZIP/Postal Code", 15, true},
        {Email, "Email", 10, true},
        {Phone, "Phone", 7, true},
        {Fax, "Fax", 8, true},
        {Pager, "Pager", 103, true},
        {Im, "user name", -1, true},
        {Mobile, "Mobile", 9, false},
        {Url, "Homepage", 11, false},
        {Anniversary, "Anniversary", 100, false},
        {Nickname, "Nickname", 107, false},
        {MaidenName, "Maiden Name", 109, false},
        {Related, "Related Name", -1, false},
        {Custom, "Custom Value", -1, false},
    }};
    return table;
}

QString CAContactEditorController::title(Field field)
{
    return Strings::vm(QString::fromLatin1(info(field).title));
}

// The position in a list is the number kept in m_popup and the item's place in popupTitles, so
// custom item 3 means kind 28. Reordering a list changes what an index stands for.
const QList<textCategory> &CAContactEditorController::popupKinds(Popup popup)
{
    static const QList<textCategory> custom{21, 22, 23, 28, 29, 30, 31, 32, 33};
    static const QList<textCategory> related{111, 110, 112, 114, 113, 115, 116, 117, 118, 119, 120};
    static const QList<textCategory> im{122, 125, 123, 124, 126};
    switch (popup) {
    case Popup::Custom:
        return custom;
    case Popup::Related:
        return related;
    case Popup::Im:
        break;
    }
    return im;
}

QStringList CAContactEditorController::popupTitles(Popup popup)
{
    QStringList titles;
    for (const textCategory kind : popupKinds(popup)) {
        const QString label = MergeFieldVocabulary::getLabelFromTextCategory(kind);
        titles.append(popup == Popup::Im ? label : label.toLower());
    }
    return titles;
}

// An unknown tab gives -1, and write() stores nothing unless the address type is above 0.
addressType CAContactEditorController::addressTypeForTab(int tab)
{
    switch (tab) {
    case 0:
        return addressTypeHome;
    case 1:
        return addressTypeWork;
    case 2:
        return addressTypeOther;
    default:
        return -1;
    }
}

QStringList CAContactEditorController::tabTitles()
{
    return {Strings::vm(QStringLiteral("Home")), Strings::vm(QStringLiteral("Work")),
            Strings::vm(QStringLiteral("Other"))};
}

CAContactEditorController::CAContactEditorController()
{
    // Overrides the Work tab the header initialises, so a fresh editor starts on Home as
    // setEmptyPerson does.
    m_tab = 0;
    m_at = addressTypeForTab(m_tab);
}

// Replaces the copy without saving the form, so text not yet saved for the person before is
// dropped. The pop-ups keep their choice, and the form callback runs once, after both fills.
void CAContactEditorController::setPerson(const Person &person)
{
    m_copy = person;
    m_at = addressTypeForTab(m_tab);
    fillCommonFields();
    fillMultipleFields();
    formChanged();
}

int CAContactEditorController::addressTabOf(const Person &person, int fallback)
{
    const MultiValue addresses = person.multiValue(kABAddressProperty);
    if (addresses.count() == 0) {
        return fallback;
    }
    QString label = getPrimaryAddressLabel(person);
    if (label.isEmpty()) {
        label = addresses.labelAtIndex(0);
    }
    // Labels are compared with the street label of each tab. For a card whose one address is
    // labelled as work, tab 0 fails and tab 1 matches, so the answer is 1; a label matching no tab
    // gives the fallback.
    for (int tab = 0; tab < 3; ++tab) {
        if (label == getLabelForAddressType(textCategoryStreet, addressTypeForTab(tab))) {
            return tab;
        }
    }
    return fallback;
}

void CAContactEditorController::setPersonOnItsAddressTab(const Person &person)
{
    // Chosen by the editor for the new person: nothing of the person before is saved.
    m_tab = addressTabOf(person, m_tab);
    // setPerson derives m_at from m_tab, so the tab has to be set by now. Going through selectTab
    // instead would write the old form into the old copy.
    setPerson(person);
}

// Without a book the copy stays empty: read() then answers empty text, write() does nothing and
// synchronizeChanges returns before its callback.
void CAContactEditorController::setEmptyPerson(bool bookAvailable)
{
    m_copy.reset();
    if (bookAvailable) {
        m_copy = Person();
    }
    m_tab = 0; // chosen by the editor itself: nothing is saved for the tab before
    m_at = addressTypeForTab(m_tab);
    fillCommonFields();
    fillMultipleFields();
    formChanged();
}

// Updates the working copy as a side effect but, unlike synchronizeChanges, does not run the
// change callback.
std::optional<Person> CAContactEditorController::editedPerson()
{
    savePersonData();
    return m_copy;
}

void CAContactEditorController::selectTab(int tab)
{
    if (tab == m_tab) {
        return;
    }
    // Must run while m_at is still the old type. A phone typed on Home is written with type 2,
    // then m_at becomes 1 for Work; the other way round, the home number would land in the work
    // entry.
    saveMultipleFields();
    m_tab = tab;
    m_at = addressTypeForTab(tab);
    fillMultipleFields();
    formChanged();
}

int CAContactEditorController::popupIndex(Popup popup) const
{
    return m_popup[int(popup)];
}

void CAContactEditorController::selectPopupItem(Popup popup, int index)
{
    if (index < 0 || index >= popupKinds(popup).size() || index == popupIndex(popup)) {
        return;
    }
    const Field field = popup == Popup::Custom ? Custom : popup == Popup::Related ? Related : Im;
    // Saved under the old kind before the index moves. Going from custom item 0 to 3 writes the
    // text under kind 21 and then shows what the person has for kind 28.
    write(kindAt(popup, popupIndex(popup)), m_values[field]);
    m_popup[int(popup)] = index;
    m_values[field] = read(kindAt(popup, index));
    formChanged();
}

// Changes the form only and runs no callback; the copy gets the text at the next save.
void CAContactEditorController::setValue(Field field, const QString &text)
{
    if (field >= 0 && field < FieldCount) {
        m_values[field] = text;
    }
}

void CAContactEditorController::synchronizeChanges()
{
    if (!m_copy) {
        return;
    }
    savePersonData();
    if (m_changed) {
        m_changed(*m_copy);
    }
}

// An index outside the list gives textCategoryNone, which read() and write() both skip.
textCategory CAContactEditorController::kindAt(Popup popup, int index) const
{
    const QList<textCategory> &kinds = popupKinds(popup);
    return index >= 0 && index < kinds.size() ? kinds.at(index) : textCategoryNone;
}

// Custom, Related and Im carry -1 in the table, so their kind has to come from the pop-up's
// current item.
textCategory CAContactEditorController::kindOf(Field field) const
{
    switch (field) {
    case Custom:
        return kindAt(Popup::Custom, popupIndex(Popup::Custom));
    case Related:
        return kindAt(Popup::Related, popupIndex(Popup::Related));
    case Im:
        return kindAt(Popup::Im, popupIndex(Popup::Im));
    default:
        return info(field).kind;
    }
}

QString CAContactEditorController::read(textCategory kind) const
{
    if (!m_copy || kind == textCategoryNone) {
        return QString();
    }
    const QString text = stringForPersonCategory(&*m_copy, m_at, kind, false);
    // A null answer becomes an empty, non-null string, so the form does not tell a missing value
    // from an empty one.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Clearing a field still works: empty text is skipped only when the person's value is empty too,
// and otherwise passed on.
void CAContactEditorController::write(textCategory kind, const QString &text)
{
    if (m_copy && kind != textCategoryNone && m_at > 0) {
        // Writing a value the person does not have as empty would only add an empty entry.
        if (text.isEmpty() && read(kind).isEmpty()) {
            return;
        }
        setStringForPersonCategory(&*m_copy, text, m_at, kind);
    }
}

void CAContactEditorController::fillCommonFields()
{
    for (const FieldInfo &f : fields()) {
        if (!f.perAddressType) {
            m_values[f.field] = read(kindOf(f.field));
        }
    }
}

// Covers the 10 of 25 rows that depend on the address type, so a tab change leaves the other 15
// values, saved or not, untouched.
void CAContactEditorController::fillMultipleFields()
{
    for (const FieldInfo &f : fields()) {
        if (f.perAddressType) {
            m_values[f.field] = read(kindOf(f.field));
        }
    }
}

void CAContactEditorController::saveCommonFields()
{
    for (const FieldInfo &f : fields()) {
        if (!f.perAddressType) {
            write(kindOf(f.field), m_values[f.field]);
        }
    }
}

// Writes under the current m_at, so callers run it before they change the tab.
void CAContactEditorController::saveMultipleFields()
{
    for (const FieldInfo &f : fields()) {
        if (f.perAddressType) {
            write(kindOf(f.field), m_values[f.field]);
        }
    }
}

void CAContactEditorController::savePersonData()
{
    saveCommonFields();
    saveMultipleFields();
}

void CAContactEditorController::formChanged()
{
    if (m_formChanged) {
        m_formChanged();
    }
}

bool CAContactEditorController::storeEditedPerson(const Person &person, Origin origin,
                                                  int printList, QString *errorMessage,
                                                  AddressBook *book)
{
    const QString missing = QStringLiteral("The contact is no longer in its list.");
    switch (origin) {
    case Origin::AddressBook: {
        AddressBook &target = book ? *book : AddressBook::shared();
        // Checked first, so a card deleted during editing is reported and not handed to save.
        if (!target.personForUniqueId(person.uniqueId())) {
            fail(errorMessage, missing);
            return false;
        }
        return target.save(person, errorMessage);
    }
    case Origin::Senders:
    case Origin::MyRecipients: {
        const auto dict = origin == Origin::Senders
                              ? CASenderList::getShared().personListDict()
                              : CALocalContactBase::getShared().personListDict();
        QList<Person> persons = dict ? dict->personList() : QList<Person>();
        if (!dict || !replaceById(persons, person)) {
            fail(errorMessage, missing);
            return false;
        }
        // Kept for undoing: the new list goes into the shared object first, because store() takes
        // no list of its own. If storing fails, the old list goes back, so memory does not hold an
        // edit that was not stored.
        const QList<Person> before = dict->personList();
        dict->replacePersonList(persons);
        const bool stored = origin == Origin::Senders ? CASenderList::getShared().store()
                                                      : CALocalContactBase::getShared().store();
        if (!stored) {
            dict->replacePersonList(before);
            fail(errorMessage, QStringLiteral("The list could not be saved."));
        }
        return stored;
    }
    case Origin::PrintList: {
        CAPrintListArray &lists = CAPrintListArray::getShared();
        // The index comes from the caller and may be out of date, so it is checked before the list
        // is fetched.
        if (printList < 0 || printList >= lists.count()) {
            fail(errorMessage, missing);
            return false;
        }
        const QList<Person> before = lists.getPrintListAt(printList);
        QList<Person> persons = before;
        if (!replaceById(persons, person)) {
            fail(errorMessage, missing);
            return false;
        }
        lists.replacePrintListAt(printList, persons);
        if (!lists.store()) {
            // Same undo as for the senders: the list in memory returns to its state before the
            // edit.
            lists.replacePrintListAt(printList, before);
            fail(errorMessage, QStringLiteral("The print lists could not be saved."));
            return false;
        }
        return true;
    }
    case Origin::Imported:
        return true;
    }
    // Reached only by a value outside the enumerators; it counts as failure and sets no message.
    return false;
}

} // namespace lw
