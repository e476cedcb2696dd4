#pragma once
// CAContactEditorController: the contact editor without widgets. It edits a working copy of
// one person through a form of 25 values: names, company and other single values once; the
// address, e-mail, phone, fax, pager and instant-messaging values for one address type at a
// time (tabs Home, Work, Other); the custom, related-name and instant-messaging values under
// the kind their pop-up chooses. Values reach the copy when a field's editing ends
// (`synchronizeChanges`), when the tab or a pop-up changes (the old kind or type keeps what was
// typed) and when the editor is confirmed. An empty value is never replaced by the field's
// title. The widget (CAContactEditorView, contacts/ui) mirrors the form.
//
// `storeEditedPerson` puts the confirmed person back where it came from: the address book's
// card (written atomically by AddressBook), the sender list, "My Recipients" or a print list
// (their stores), each found by the person's unique id. Main thread only.

#include "Person.h"
#include "TextCategory.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace lw {

class AddressBook;

class CAContactEditorController
{
public:
    enum Field {
        Prefix, FirstName, LastName, MiddleName, Suffix, Company, Dept, Title,
        Street, City, State, Country, Zip, Email, Phone, Fax, Pager, Im,
        Mobile, Url, Anniversary, Nickname, MaidenName, Related, Custom,
        FieldCount
    };
    struct FieldInfo {
        Field field;
        const char *title; // the grey title shown while empty (strings table "vm")
        textCategory kind; // -1: the kind of the field's pop-up
        bool perAddressType;
    };
    enum class Popup { Custom, Related, Im };

    static const std::array<FieldInfo, FieldCount> &fields();
    static const FieldInfo &info(Field field) { return fields()[field]; }
    // Localized title of a field.
    static QString title(Field field);
    // The kinds behind the pop-ups' items, by position.
    static const QList<textCategory> &popupKinds(Popup popup);
    // Item titles: the kinds' labels, lower case for custom and related.
    static QStringList popupTitles(Popup popup);
    // Tabs by position: Home (2), Work (1), Other (3).
    static addressType addressTypeForTab(int tab);
    static QStringList tabTitles();

    CAContactEditorController();

    // Edits a copy of the person; the tab stays as it was.
    void setPerson(const Person &person);
    // The same, on the tab of the person's primary address (else its first address); a person
    // without addresses keeps the tab. What the editor opens on, so that a card with only a
    // work address shows that address at once.
    void setPersonOnItsAddressTab(const Person &person);
    // The tab of that address, or `fallback`.
    static int addressTabOf(const Person &person, int fallback);
    // No person: with `bookAvailable` a new empty person, else none (nothing is saved); the
    // Home tab is selected without saving anything.
    void setEmptyPerson(bool bookAvailable = true);
    bool hasPerson() const { return m_copy.has_value(); }
    // The working copy with every value of the form saved into it.
    std::optional<Person> editedPerson();

    int selectedTab() const { return m_tab; }
    addressType currentAddressType() const { return m_at; }
    // Saves the per-address-type values under the old type, then shows the new type's.
    void selectTab(int tab);
    int popupIndex(Popup popup) const;
    // Saves the field under the kind shown so far, then shows the newly chosen kind.
    void selectPopupItem(Popup popup, int index);

    QString value(Field field) const { return m_values[field]; }
    void setValue(Field field, const QString &text);
    // A field's editing ended: every value goes into the copy, then the change callback runs.
    void synchronizeChanges();
    void setChangeCallback(std::function<void(const Person &)> callback)
    {
        m_changed = std::move(callback);
    }
    // Called whenever the form's values were replaced (a new person, tab or pop-up kind).
    void setFormCallback(std::function<void()> callback) { m_formChanged = std::move(callback); }

    // Where an edited person goes back to.
    enum class Origin { AddressBook, Senders, MyRecipients, PrintList, Imported };
    // Replaces the person of the same unique id in its store and stores it; false with a
    // message when it is not there or cannot be written (nothing changed then). `printList`
    // is the print list's index for Origin::PrintList; `book` the address book (shared when
    // null). Imported contacts are not written anywhere here: the caller's table keeps them.
    static bool storeEditedPerson(const Person &person, Origin origin, int printList,
                                  QString *errorMessage, AddressBook *book = nullptr);

private:
    textCategory kindOf(Field field) const;
    textCategory kindAt(Popup popup, int index) const;
    QString read(textCategory kind) const;
    void write(textCategory kind, const QString &text);
    void fillCommonFields();
    void fillMultipleFields();
    void saveCommonFields();
    void saveMultipleFields();
    void savePersonData();
    void formChanged();

    std::optional<Person> m_copy;
    std::array<QString, FieldCount> m_values;
    int m_tab = 1; // Work
    addressType m_at = addressTypeWork;
    std::array<int, 3> m_popup{0, 0, 0};
    std::function<void(const Person &)> m_changed;
    std::function<void()> m_formChanged;
};

} // namespace lw
