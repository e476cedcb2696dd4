#pragma once
// The contact sources a contacts view offers, each owning its ContactTableModel:
//
// - AddressBookSource: the platform's address book (the vCard folder), all people or the
//   members of one group; the group chosen last is the user default
//   "ContactAddressBookGroupUID". It follows the book: while the book loads, its people join
//   the rows as they come; a card added to, changed in or removed from the folder by any
//   program shows at once. Sorted by last name unless told otherwise.
// - ImporterSource: a source whose persons come from the shared importer
//   (CADataSourceContainer): the vCard file and the text file (delimited text or
//   SpreadsheetML). `load(false)` takes what the importer holds or caches; `updateCache()`
//   imports anew through the importer's open panel and tells the importer it did.
//
// Sources that need another operating system's scripting (mail, contact, spreadsheet and
// database applications) have no class here. Main thread only.

#include "ContactTableModel.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace lw {

class AddressBook;
class UserDefaults;

class ContactSource : public QObject
{
    Q_OBJECT
public:
    ContactSource(const QString &name, int defaultSortingKey, UserDefaults *defaults,
                  QObject *parent);
    ~ContactSource() override;

    QString name() const { return m_model->name(); }
    ContactTableModel &model() const { return *m_model; }
    // The persons last loaded; false while nothing was loaded.
    bool hasSourceContent() const { return m_model->hasContent(); }
    // Reloads the held persons into the table.
    virtual void updateTableContent() = 0;
    // Renews the persons from their origin.
    virtual void updateCache() = 0;
    // Whether Update may run now.
    virtual bool allowsUpdate() const { return true; }

protected:
    std::unique_ptr<ContactTableModel> m_model;
};

class AddressBookSource : public ContactSource
{
    Q_OBJECT
public:
    static inline const QString kGroupDefault = QStringLiteral("ContactAddressBookGroupUID");
    static constexpr int kDefaultSortingKey = 18; // last name

    // The shared book and defaults when none are given; both must outlive the source.
    explicit AddressBookSource(AddressBook *book = nullptr, UserDefaults *defaults = nullptr,
                               QObject *parent = nullptr);

    AddressBook &book() const { return *m_book; }
    // The group pop-up's titles after "All", in the book's group order: a name repeating the
    // one before it gets one more trailing blank per repeat, so every title stays distinct.
    static QStringList paddedGroupTitles(const QStringList &names);
    QStringList groupTitles() const;
    QStringList groupIds() const;
    // Empty for all people. Remembered in the user defaults.
    QString selectedGroupId() const { return m_groupId; }
    void changeGroup(const QString &groupId);

    void updateTableContent() override;
    void updateCache() override { updateTableContent(); }
    bool allowsUpdate() const override { return false; }

signals:
    void groupsChanged();

private:
    AddressBook *m_book;
    UserDefaults *m_defaults;
    QString m_groupId;
    qsizetype m_groupCount = 0;
};

class ImporterSource : public ContactSource
{
    Q_OBJECT
public:
    // `name` is ContactsVCFSource or ContactsTextFileSource.
    ImporterSource(const QString &name, UserDefaults *defaults = nullptr,
                   QObject *parent = nullptr);

    // `window` is handed to the importer's open panel.
    void setWindow(QObject *window) { m_window = window; }
    void load(bool direct);
    void updateTableContent() override;
    void updateCache() override;
    // Re-reads the importer's data after its cache for this source changed.
    void synchronize();
    bool allowsUpdate() const override;

private:
    QObject *m_window = nullptr;
    QList<Person> m_held;
    bool m_loaded = false;
};

} // namespace lw
