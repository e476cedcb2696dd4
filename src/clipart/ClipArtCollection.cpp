/*
 * Works out where the clip-art files are and serves categories, picture items and keyword matches
 * from them. The paths are copied into m_files at construction, so later lookups keep using the
 * same set. Category items go from disk into m_categoryCache as a "values" list, the same shape
 * the keyword-tree functions read, which is why toItems() serves both. Keyword search goes through
 * m_index instead and has nothing to answer while that is null.
 */
#include "ClipArtCollection.h"

#include "CCEnvironment.h"
#include "ClipArtCategories.h"
#include "Paths.h"
#include "PictureItem.h"
#include "PropertyList.h"

#include <QFileInfo>
#include <QtDebug>

namespace lw {

namespace {

const QString kValues = QStringLiteral("values");

// A missing key arrives as an invalid QVariant, whose toList() is empty, so callers need no check
// of their own. An entry that cannot be read as a map becomes an empty map instead of being
// dropped, so positions match the source list.
QList<QVariantMap> toItems(const QVariant &values)
{
    QList<QVariantMap> items;
    for (const QVariant &v : values.toList()) {
        items.append(v.toMap());
    }
    return items;
}

} // namespace

ClipArtFiles ClipArtFiles::fromEnvironment()
{
    ClipArtFiles files;
    files.categoriesIndexFolder = CCEnvironment::clipArtCategoriesIndexPath();
    files.keywordIndex = CCEnvironment::clipArtIndexPath();
#ifdef LW_BUILT_CLIPART_INDEX
    // The committed set's index is made by the build, not kept among the resources.
    if (!QFileInfo::exists(files.keywordIndex) &&
        CCEnvironment::contentLibraryPath() == Paths::resourcesDir() &&
        QFileInfo::exists(QStringLiteral(LW_BUILT_CLIPART_INDEX))) {
        // An index file already at the configured path wins, and a content library other than the
        // resources folder is never given the built index.
        files.keywordIndex = QStringLiteral(LW_BUILT_CLIPART_INDEX);
    }
#endif
    files.wordList = Paths::resourcePath(QStringLiteral("Clipart.xml"));
    files.categoryKeywords = Paths::resourcePath(QStringLiteral("ClipArtCategories.xml"));
    return files;
}

ClipArtCollection::ClipArtCollection(const ClipArtFiles &files) : m_files(files)
{
    // No path at all means no index was asked for (nothing to log).
    if (!files.keywordIndex.isEmpty()) {
        m_index = CCSwishIndexer::initWithIndex(files.keywordIndex);
    }
}

QList<QVariantMap> ClipArtCollection::getClipArtCategoriesList() const
{
    return lw::getClipArtCategoriesList(m_files.categoriesIndexFolder);
}

// The pointer leads into m_categoryCache, so writing through it changes the cached record. Do not
// hold it across a categoryItems() call: inserting another category can rehash the table and
// invalidate it.
QVariantMap *ClipArtCollection::cachedCategory(const QString &catName)
{
    const auto found = m_categoryCache.find(catName);
    return found == m_categoryCache.end() ? nullptr : &found.value();
}

QList<QVariantMap> ClipArtCollection::categoryItems(const QString &catName)
{
    if (const QVariantMap *record = cachedCategory(catName)) {
        return toItems(record->value(kValues));
    }
    const QString path = m_files.categoriesIndexFolder + QLatin1Char('/') + catName +
                         QLatin1Char('.') + ClipArtCategory::kFileExtension;
    const std::optional<QList<QVariantMap>> values = readClipArtCategoryFile(path);
    if (!values) {
        qWarning().noquote() << QStringLiteral("Error while loading category index '%1'").arg(path);
        return {};
    }
    // Stored as a QVariantList because toItems() reads it back with toList() on the next request.
    // A file that was read but holds no items is cached too.
    QVariantList stored;
    for (const QVariantMap &item : *values) {
        stored.append(item);
    }
    m_categoryCache.insert(
        catName,
        {{kValues, stored}, {QStringLiteral("pos"), 0}, {QStringLiteral("name"), catName}});
    return *values;
}

QList<QVariantMap> ClipArtCollection::pathsForKeywords(const QStringList &keywords)
{
    if (keywords.isEmpty() || !m_index) {
        return {};
    }
    // Further strings in the list are ignored.
    const QString text = keywords.first();
    QList<QVariantMap> exact = m_index->queryString(text).value_or(QList<QVariantMap>());
    QList<QVariantMap> prefix =
        m_index->queryString(CCSwishIndexer::tokenizeQuery(text)).value_or(QList<QVariantMap>());
    PictureItem::sortByFileDescriptor(exact);
    PictureItem::sortByFileDescriptor(prefix);
    // The lists are joined without removing duplicates, so a picture returned by both queries
    // appears twice.
    return exact + prefix;
}

// Follows one character per level: "cat" goes through "c", "a" and "t", then everything below that
// node is collected, so longer words starting with "cat" match too. An empty keyword collects the
// whole tree. A missing branch gives an empty list, which callers can tell from the nullopt of a
// null tree.
std::optional<QList<QVariantMap>> ClipArtCollection::searchWithKeyword(const QString &keyword,
                                                                       const QVariantMap *tree)
{
    if (!tree) {
        return std::nullopt;
    }
    QVariantMap node = *tree;
    for (const QChar c : keyword) {
        const QVariant child = node.value(QString(c));
        if (child.typeId() != QMetaType::QVariantMap) {
            return QList<QVariantMap>();
        }
        node = child.toMap();
    }
    return getValuesForTree(node);
}

// Children come first, in key order, and the node's own items last. A node with its own item A and
// a child holding B gives B, A. The "values" entry is a list, not a map, so the loop passes over
// it.
QList<QVariantMap> ClipArtCollection::getValuesForTree(const QVariantMap &tree)
{
    QList<QVariantMap> values;
    for (auto it = tree.constBegin(); it != tree.constEnd(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantMap) {
            values += getValuesForTree(it.value().toMap());
        }
    }
    values += toItems(tree.value(kValues));
    return values;
}

std::optional<QList<CCArtElement>> ClipArtCollection::parceXML() const
{
    return CCArtElement::readWordList(m_files.wordList);
}

std::optional<QStringList> ClipArtCollection::getKeywordsListForCategory(const QString &name) const
{
    const std::optional<PropertyList> list = PropertyList::fromFile(m_files.categoryKeywords);
    if (!list || !list->isDictionary()) {
        qWarning().noquote() << QStringLiteral("There aren't clipart categories list");
        return std::nullopt;
    }
    const PropertyList entry = list->value(name);
    // An empty array passes this test and gives an empty list, so nullopt is kept for a missing or
    // wrongly typed entry.
    if (!entry.isArray()) {
        qWarning().noquote()
            << QStringLiteral("There aren't keywords for specified category '%1'").arg(name);
        return std::nullopt;
    }
    QStringList words;
    for (const PropertyList &word : entry.items()) {
        words.append(word.toString());
    }
    return words;
}

} // namespace lw
