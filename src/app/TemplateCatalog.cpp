/*
 * Builds a category tree and its template lists in the constructor and answers lookups from them
 * afterwards. The flat categories of the property list are linked into a tree by parent ID, and
 * the template text is parsed into entries by category ID. fillTemplates then walks each finished
 * root and records file names by category ID, which templatePaths later turns into full paths. The
 * paths of "All" are fixed at construction, while those of other catalogue categories are checked
 * on disk at each call.
 */
#include "TemplateCatalog.h"

#include "CCEnvironment.h"
#include "Paths.h"
#include "PropertyList.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lw {

// The first two IDs share one name space with the IDs of the categories file. templatePaths tests
// them before its map, so a listed category with either ID would show the built-in list.
const QString TemplateCatalog::kAllID = QStringLiteral("All");
const QString TemplateCatalog::kMyTemplatesID = QStringLiteral("My Templates");
const QString TemplateCatalog::kTemplateExtension = QStringLiteral("vmtp");

namespace {

// A file that cannot be opened reads like an empty one, so the constructor needs no error path.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A category as listed, before it is linked; an empty parent marks a top-level one.
struct RawCategory {
    QString id;
    QString name;
    QString parent;
};

// Appends the node under the first category with the parent's ID; false when none has it.
bool attach(std::vector<TemplateCatalog::Category> &nodes, const QString &parent,
            const TemplateCatalog::Category &child)
{
    for (TemplateCatalog::Category &node : nodes) {
        if (node.id == parent) {
            // The child is copied into the tree. Growing the vector may move its elements, so no
            // pointer into the tree may be held across an attach.
            node.folders.push_back(child);
            return true;
        }
        if (attach(node.folders, parent, child)) {
            return true;
        }
    }
    return false;
}

// Searches depth first, a node before its descendants, so the first match wins when IDs repeat.
// The result points into the given tree and lasts only while that tree is unchanged.
const TemplateCatalog::Category *find(const std::vector<TemplateCatalog::Category> &nodes,
                                      const QString &id)
{
    for (const TemplateCatalog::Category &node : nodes) {
        if (node.id == id) {
            return &node;
        }
        if (const TemplateCatalog::Category *found = find(node.folders, id)) {
            return found;
        }
    }
    return nullptr;
}

// Keeps the order of first appearance; a null list is ignored.
void appendOnce(std::vector<QString> *list, const QString &name)
{
    if (list && std::find(list->begin(), list->end(), name) == list->end()) {
        list->push_back(name);
    }
}

} // namespace

std::map<QString, std::vector<TemplateCatalog::Entry>>
TemplateCatalog::parseTemplateList(const QString &text)
{
    std::map<QString, std::vector<Entry>> byCategory;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QStringList fields = lines.at(n).split(QLatin1Char(';'));
        if (fields.size() < 2) {
            continue;
        }
        const Entry entry{n, fields.at(0)};
        for (const QString &id : fields.at(1).split(QLatin1Char(','))) {
            byCategory[id].push_back(entry);
        }
    }
    return byCategory;
}

TemplateCatalog::TemplateCatalog(const QString &categoriesFile, const QString &templatesFile,
                                 const QString &templatesFolder, const QString &userFolder)
    : m_templatesFolder(templatesFolder)
{
    m_roots.push_back({kAllID, QStringLiteral("All"), templatesFolder, {}});

    // Categories in array order; a child goes under the first category of its parent's ID
    // (looked up among all categories, so a parent listed later still takes it).
    std::vector<RawCategory> raw;
    if (const std::optional<PropertyList> plist = PropertyList::fromData(readFile(categoriesFile));
        plist && plist->isDictionary()) {
        for (const PropertyList &item : plist->value(QStringLiteral("Categories")).items()) {
            if (item.isDictionary()) {
                raw.push_back({item.value(QStringLiteral("Category ID")).toString(),
                               item.value(QStringLiteral("Category Name")).toString(),
                               item.value(QStringLiteral("Category Parent ID")).toString()});
            }
        }
    }
    // Without categories the template file is not read either, and "All" stays empty.
    if (!raw.empty()) {
        // Build the tree of catalogue nodes: parents first, so attach top-down by passes.
        std::vector<Category> tree;
        std::vector<bool> placed(raw.size(), false);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].parent.isEmpty()) {
                tree.push_back({raw[i].id, raw[i].name, templatesFolder, {}});
                placed[i] = true;
            }
        }
        // Each pass places the children whose parent is in the tree; a child whose parent
        // never appears (or a cycle) is dropped.
        for (bool progress = true; progress;) {
            progress = false;
            // With C (parent B), B (parent A) and A listed in that order, A is already a root; the
            // first pass places B, the second C, and the third places nothing and ends the loop.
            for (size_t i = 0; i < raw.size(); ++i) {
                if (!placed[i] &&
                    attach(tree, raw[i].parent, {raw[i].id, raw[i].name, templatesFolder, {}})) {
                    placed[i] = true;
                    progress = true;
                }
            }
        }
        const std::map<QString, std::vector<Entry>> entries =
            parseTemplateList(TextEncoding::decode(readFile(templatesFile), TextEncoding::MacOSRoman));
        // "All": every listed template whose file exists, in line order, once a line.
        std::vector<Entry> lines;
        for (const auto &[id, list] : entries) {
            for (const Entry &entry : list) {
                // Equality covers line number and name: a template in several categories collapses
                // to one entry, but two lines with the same name both stay.
                if (std::find(lines.begin(), lines.end(), entry) == lines.end()) {
                    lines.push_back(entry);
                }
            }
        }
        // The map was walked in order of category ID, so the line order has to be restored.
        std::sort(lines.begin(), lines.end(),
                  [](const Entry &a, const Entry &b) { return a.id < b.id; });
        for (const Entry &entry : lines) {
            const QString path =
                QDir(templatesFolder).filePath(entry.name + QLatin1Char('.') + kTemplateExtension);
            if (QFileInfo::exists(path)) {
                m_allPaths.append(path);
            }
        }
        for (const Category &root : tree) {
            // Nothing reads this list afterwards; the walk is run for what it stores in
            // m_templates.
            std::vector<QString> collected;
            fillTemplates(root, &collected, entries);
            m_roots.push_back(root);
        }
    }

    // The user's folder; failures to make it only leave "My Templates" out.
    if (!userFolder.isEmpty()) {
        QDir().mkpath(userFolder);
        // The folder itself is tested, not the result of mkpath, so a plain file at that path is
        // also turned down.
        if (QFileInfo(userFolder).isDir()) {
            m_userFolder = userFolder;
            m_roots.push_back({kMyTemplatesID, QStringLiteral("My Templates"), userFolder, {}});
        }
    }
}

// Records the list of this node and its descendants in m_templates and adds the node's names to
// `collected`, which must be empty on entry because the last line stores it as the node's own
// list. If A has no templates, B has x and y, and C has y and z, then A above B and C gets x, y,
// z.
void TemplateCatalog::fillTemplates(const Category &node, std::vector<QString> *collected,
                                    const std::map<QString, std::vector<Entry>> &entries)
{
    // A node without an ID cannot be looked up; its descendants get no lists either.
    if (node.id.isEmpty()) {
        return;
    }
    if (const auto own = entries.find(node.id); own != entries.end() && !own->second.empty()) {
        std::vector<QString> names;
        for (const Entry &entry : own->second) {
            const QString name = entry.name + QLatin1Char('.') + kTemplateExtension;
            names.push_back(name);
            appendOnce(collected, name);
        }
        m_templates[node.id] = names;
        // Its sub-categories still get their own lists (they are shown in the outline), but
        // their templates are not added to this one's.
        for (const Category &child : node.folders) {
            std::vector<QString> childNames;
            fillTemplates(child, &childNames, entries);
        }
        return;
    }
    for (const Category &child : node.folders) {
        // Each child needs a fresh list: with a shared one, a child without templates of its own
        // would also record its earlier siblings' names.
        std::vector<QString> childNames;
        fillTemplates(child, &childNames, entries);
        for (const QString &name : childNames) {
            appendOnce(collected, name);
        }
    }
    m_templates[node.id] = collected ? *collected : std::vector<QString>();
}

const TemplateCatalog &TemplateCatalog::shared()
{
    // Built on the first call and kept until the program ends; later changes to the resource files
    // are not seen.
    static const TemplateCatalog catalog(Paths::resourcePath(QStringLiteral("TemplateCategories.xml")),
                                         Paths::resourcePath(QStringLiteral("Templates.txt")),
                                         CCEnvironment::templatePath(),
                                         CCEnvironment::userTemplatesPath());
    return catalog;
}

const TemplateCatalog::Category *TemplateCatalog::category(const QString &id) const
{
    // m_roots is filled only in the constructor, so the pointer stays good while the catalog lives
    // unchanged.
    return find(m_roots, id);
}

QStringList TemplateCatalog::templatePaths(const QString &id) const
{
    if (id.isEmpty()) {
        return {};
    }
    if (id == kMyTemplatesID) {
        // Empty when the constructor could not get the folder; QDir would take an empty path as
        // the current directory.
        if (m_userFolder.isEmpty()) {
            return {};
        }
        QStringList paths;
        const QDir folder(m_userFolder);
        for (const QFileInfo &info :
             folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            // The suffix is compared case-sensitively, so "A.VMTP" is passed over. Directories are
            // listed too, so one with this suffix counts as a template.
            if (info.suffix() == kTemplateExtension) {
                paths.append(info.absoluteFilePath());
            }
        }
        return paths;
    }
    if (id == kAllID) {
        return m_allPaths;
    }
    QStringList paths;
    if (const auto found = m_templates.find(id); found != m_templates.end()) {
        for (const QString &name : found->second) {
            const QString path = QDir(m_templatesFolder).filePath(name);
            // Tested at each call, so a template file removed since start-up drops out here.
            if (QFileInfo::exists(path)) {
                paths.append(path);
            }
        }
    }
    return paths;
}

} // namespace lw
