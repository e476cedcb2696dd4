/*
 * Shows a folder tree over a picture grid and turns a flat list of entries into the rows of that
 * tree. Each row carries its position in the list last given to setFolderEntries, and that number
 * is how view and owner refer to a folder: a click emits it, setCurrentEntry looks it up. Filling
 * the tree leaves the grid alone, so the owner calls changeBySearch for the pictures.
 */
#include "Strings.h"
#include "CCCustomFolderBrowserView.h"

#include "CCPictCatalog.h"

#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lw {

namespace {
constexpr int kPositionRole = Qt::UserRole;
}

CCCustomFolderBrowserView::CCCustomFolderBrowserView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customFolderView"));
    setMinimumSize(80, 50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_outline = new QTreeWidget(split);
    m_outline->setObjectName(QStringLiteral("folderOutline"));
    m_outline->setAccessibleName(Strings::cc(QStringLiteral("Folders")));
    m_outline->setHeaderHidden(true);
    m_pictCatalog = new CCPictCatalog(split);
    split->addWidget(m_outline);
    split->addWidget(m_pictCatalog);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    auto chosen = [this](QTreeWidgetItem *item, int) {
        if (item) {
            emit folderEntryChosen(item->data(0, kPositionRole).toInt());
        }
    };
    connect(m_outline, &QTreeWidget::itemClicked, this, chosen);
    connect(m_outline, &QTreeWidget::itemActivated, this, chosen);
}

CCCustomFolderBrowserView::~CCCustomFolderBrowserView() = default;

void CCCustomFolderBrowserView::setFolderEntries(const QList<PictureSources::FolderEntry> &entries)
{
    m_entries = entries;
    m_outline->clear();
    // Each row sits under the last row one level up.
    QList<QTreeWidgetItem *> parents{m_outline->invisibleRootItem()};
    for (int i = 0; i < entries.size(); ++i) {
        // Levels start at -1, which gives a top row. Levels -1, 0, 1, 0 give depths 0, 1, 2, 1:
        // for the last one the stack of four is cut to two, so its parent is the first row again.
        // A level below -1 would take the invisible root off the stack.
        const int depth = entries.at(i).level + 1;
        while (parents.size() > depth + 1) {
            parents.removeLast();
        }
        auto *row = new QTreeWidgetItem(QStringList{entries.at(i).title});
        row->setData(0, kPositionRole, i);
        row->setToolTip(0, entries.at(i).path);
        parents.back()->addChild(row);
        parents.push_back(row);
    }
    m_outline->expandAll();
}

// Selecting in code fires neither itemClicked nor itemActivated, so no folderEntryChosen follows.
void CCCustomFolderBrowserView::setCurrentEntry(int position)
{
    QTreeWidgetItemIterator it(m_outline);
    for (; *it; ++it) {
        if ((*it)->data(0, kPositionRole).toInt() == position) {
            m_outline->setCurrentItem(*it);
            return;
        }
    }
    m_outline->setCurrentItem(nullptr);
}

void CCCustomFolderBrowserView::changeBySearch(const QList<QVariantMap> &items,
                                               const QString &folder)
{
    m_pictCatalog->changeBySearch(items, folder);
    m_pictCatalog->verticalScrollBar()->setValue(0);
}

} // namespace lw
