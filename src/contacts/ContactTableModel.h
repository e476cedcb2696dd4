#pragma once
// ContactTableModel: one table of contacts, one row per person, titled by the person's name or
// company. It keeps the full content it was given and the rows shown: the content filtered by a
// search text (a case-insensitive part of the last name, first name or organization) and sorted
// by a merge-field kind (-1 keeps the content order). The kind chosen last is remembered per
// source name in the user default "ContactSortingKey". Rows drag out as "PersonListPBoardType"
// (an XML property list: an array of vCard data, one per row) and as vCard text.
//
// Rows are indexes into the content; the content is sorted once per kind (each key read once)
// and a search keeps the matches in that order, so 100,000 persons stay quick. Main thread only.

#include "Person.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <vector>

namespace lw {

class UserDefaults;

class ContactTableModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static inline const QString kPersonListType = QStringLiteral("PersonListPBoardType");
    static inline const QString kSortingKeyDefault = QStringLiteral("ContactSortingKey");
    static constexpr int kUnsorted = -1;

    // `name` keys the stored sorting key (empty stores nothing); `defaultSortingKey` is the
    // order of "From Source" and the start order when nothing is stored; `isRecipient` tells
    // which role a chosen person takes. `defaults` must outlive the model (null: the shared ones).
    explicit ContactTableModel(const QString &name = {}, int defaultSortingKey = kUnsorted,
                               bool isRecipient = true, UserDefaults *defaults = nullptr,
                               QObject *parent = nullptr);
    ~ContactTableModel() override;

    QString name() const { return m_name; }
    int defaultSortingKey() const { return m_defaultSortingKey; }
    bool isRecipient() const { return m_isRecipient; }

    // Keeps the content and rebuilds the rows.
    void setContent(const QList<Person> &persons);
    // Adds persons to the content as they come (a source still loading): the order and the
    // search are extended, and shown rows keep their selection (a layout change, no reset).
    void appendContent(const QList<Person> &persons);
    const QList<Person> &content() const { return m_content; }
    bool hasContent() const { return m_hasContent; }

    void setFilter(const QString &text);
    QString filter() const { return m_filter; }
    // Filters and sorts the content again.
    void updateFilter();

    // Setting does not re-sort: follow with updateFilter() or setContent().
    int sortingKey() const { return m_sortingKey; }
    void setSortingKey(int key) { m_sortingKey = key; }
    bool isStoringSortingKeyExist() const;
    int storingSortingKey() const; // -1 when nothing is stored or the name is empty
    void storeSortingKey() const;

    // The person of a shown row; null outside the rows.
    const Person *personAt(int row) const;
    // The shown row of the person with that unique id, -1 when not shown.
    int rowOfPerson(const QString &uniqueId) const;
    // The first person of the full content equal to the argument, null when none.
    const Person *searchPerson(const Person &person) const;

    void setAllowDragAndDrop(bool allow) { m_allowDrag = allow; }
    bool allowDragAndDrop() const { return m_allowDrag; }

    // Row titles: both names empty give "No Name"; one gives that one; both "First Last".
    static QString titleForPersonWithFirstName(const QString &first, const QString &last);
    static QString titleForCompany(const QString &company);
    static QString personTitle(const Person &person);
    // Whether the search text keeps the person (an empty text keeps everyone).
    static bool matchesFilter(const Person &person, const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // A person's sort texts: the field's text (null when missing) and the name or company text
    // used when neither of two persons has the field.
    struct SortKey {
        QString text;
        QString info;
    };

signals:
    void rowsRebuilt();

private:
    UserDefaults &defaults() const;
    static SortKey sortKeyOf(const Person &person, int category);
    void sortContent();
    void collectRows();

    QString m_name;
    int m_defaultSortingKey;
    bool m_isRecipient;
    UserDefaults *m_defaults;
    QList<Person> m_content;
    bool m_hasContent = false;
    std::vector<int> m_rows;
    QString m_filter;
    int m_sortingKey = kUnsorted;
    std::vector<int> m_order; // the content sorted by m_orderKind
    std::vector<SortKey> m_keys; // each person's key of m_orderKind
    std::vector<char> m_matches; // whether each person matches m_matchesFilter
    QString m_matchesFilter;
    int m_orderKind = kUnsorted;
    bool m_allowDrag = true;
};

} // namespace lw
