#pragma once
// ClipArtCollection: what the clip-art browser view reads, without widgets. It opens the
// keyword index once (held for its lifetime), reads each category file once into its cache,
// runs the exact-then-prefix keyword search, and offers the keyword-tree and word-list
// lookups. Every failure is logged and gives an empty result (nullopt where noted). Main
// thread only.

#include "CCArtElement.h"
#include "CCSwishIndexer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace lw {

// Where the collection's files are. fromEnvironment(): the content library's folders; when
// the content library holds no keyword index, the one the build made from the committed set.
struct ClipArtFiles {
    QString categoriesIndexFolder; // "…/ClipArt/English.lproj/CategoriesIndex"
    QString keywordIndex;          // "…/ClipArt/English.lproj/clipart.idx"
    QString wordList;              // resource "Clipart.xml"
    QString categoryKeywords;      // resource "ClipArtCategories.xml"

    static ClipArtFiles fromEnvironment();
};

class ClipArtCollection
{
public:
    explicit ClipArtCollection(const ClipArtFiles &files = ClipArtFiles::fromEnvironment());

    const ClipArtFiles &files() const { return m_files; }
    bool hasKeywordIndex() const { return m_index != nullptr; }

    // Entries {"catName", "catTitle"} sorted by title.
    QList<QVariantMap> getClipArtCategoriesList() const;

    // The picture items of one category (a copy of the cached "values"); the file is read
    // the first time only. A missing or damaged file is logged, not cached, and gives none.
    QList<QVariantMap> categoryItems(const QString &catName);
    // The cache record {"values", "pos", "name"} of a category read before, else null.
    QVariantMap *cachedCategory(const QString &catName);

    // Picture items for the first string (the search text in lower case): the exact matches,
    // then the prefix matches, each sorted by compareFileDescriptors.
    QList<QVariantMap> pathsForKeywords(const QStringList &keywords);

    // Keyword tree: maps of one-character keys down to child maps; any node may hold
    // "values", a list of picture items. nullopt for a null tree.
    static std::optional<QList<QVariantMap>> searchWithKeyword(const QString &keyword,
                                                               const QVariantMap *tree);
    static QList<QVariantMap> getValuesForTree(const QVariantMap &tree);

    // The word list, nullopt (logged) when it cannot be read.
    std::optional<QList<CCArtElement>> parceXML() const;
    // The keywords of one category; nullopt (logged) when the list or the entry is missing.
    std::optional<QStringList> getKeywordsListForCategory(const QString &name) const;

private:
    ClipArtFiles m_files;
    std::unique_ptr<CCSwishIndexer> m_index;
    QHash<QString, QVariantMap> m_categoryCache;
};

} // namespace lw
