/*
 * Nests flat album records into trees in two passes. buildTree() first links records by list
 * position, then subtree() copies each one with its descendants inside it. Ids and parents are
 * compared as doubles from numericValue(), so differently typed entries can still match. The name
 * functions walk the finished nodes.
 */
#include "PhotoAlbumTree.h"

#include <QSet>

namespace lw::photoalbums {

std::optional<double> numericValue(const PropertyList &value)
{
    switch (value.type()) {
    case PropertyList::Type::Integer:
    case PropertyList::Type::Boolean:
        return double(value.toInteger());
    case PropertyList::Type::Real:
        return value.toReal();
    case PropertyList::Type::String: {
        bool ok = false;
        // The whole trimmed text must be a number: " 12 " gives 12, while "12a" and empty text
        // give nullopt.
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

namespace {

// `path` holds the positions from the starting album down to this one, which is how a repeated
// ancestor is recognised.
PropertyList subtree(const QList<PropertyList> &albums, const QList<QList<qsizetype>> &children,
                     qsizetype index, QSet<qsizetype> &path)
{
    PropertyList node = albums.at(index);
    PropertyList folders = PropertyList::array();
    path.insert(index);
    for (qsizetype child : children.at(index)) {
        if (!path.contains(child)) { // a cycle of parents ends here instead of recursing forever
            folders.append(subtree(albums, children, child, path));
        }
    }
    // buildTree() passes the same set to every call, so an index left in it would go missing from
    // the trees built later.
    path.remove(index);
    node.insert(QStringLiteral("Folders"), folders);
    return node;
}

} // namespace

QList<PropertyList> buildTree(QList<PropertyList> &albums,
                              const std::function<bool(const PropertyList &)> &isRoot)
{
    QList<QList<qsizetype>> children(albums.size());
    QList<qsizetype> rootIndexes;
    QList<std::optional<double>> ids;
    ids.reserve(albums.size());
    for (const PropertyList &album : albums) {
        ids.append(numericValue(album.value(QStringLiteral("AlbumId"))));
    }
    for (qsizetype i = 0; i < albums.size(); ++i) {
        if (isRoot(albums.at(i))) {
            rootIndexes.append(i);
            continue;
        }
        const std::optional<double> parent =
            numericValue(albums.at(i).value(QStringLiteral("Parent")));
        if (!parent) {
            continue;
        }
        for (qsizetype j = 0; j < albums.size(); ++j) {
            // Skipping j == i keeps a record that names itself as parent from becoming its own
            // child. The break gives each record one parent even when ids repeat.
            if (j != i && ids.at(j) && *ids.at(j) == *parent) {
                children[j].append(i);
                break;
            }
        }
    }
    QList<PropertyList> nodes;
    nodes.reserve(albums.size());
    QSet<qsizetype> path;
    // Every record gets a node, not just the roots, because `albums` is replaced as a whole. Order
    // is kept, so the positions in rootIndexes still fit.
    for (qsizetype i = 0; i < albums.size(); ++i) {
        nodes.append(subtree(albums, children, i, path));
    }
    QList<PropertyList> roots;
    for (qsizetype i : rootIndexes) {
        roots.append(nodes.at(i));
    }
    albums = nodes;
    return roots;
}

void recursiveAddNodeNames(const PropertyList &album, QStringList &names, const QString &prefix)
{
    names.append(prefix + album.value(QStringLiteral("AlbumName")).toString());
    const QString deeper = prefix + QStringLiteral("    ");
    for (const PropertyList &child : album.value(QStringLiteral("Folders")).items()) {
        recursiveAddNodeNames(child, names, deeper);
    }
}

QStringList nodeNames(const QList<PropertyList> &roots)
{
    QStringList names;
    for (const PropertyList &root : roots) {
        recursiveAddNodeNames(root, names, QString());
    }
    return names;
}

} // namespace lw::photoalbums
