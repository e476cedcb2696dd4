#pragma once
// CCCustomFolderBrowserView: the folder page of the pictures pane: the chosen folder and its
// sub-folders as an outline over a picture grid (CCPictCatalog). The pane decides which files
// are pictures and hands them over; a click on an outline row asks the pane to list that
// folder. Main thread only.

#include "PictureSources.h"

#include <QWidget>

class QTreeWidget;

namespace lw {

class CCPictCatalog;

class CCCustomFolderBrowserView : public QWidget
{
    Q_OBJECT
public:
    explicit CCCustomFolderBrowserView(QWidget *parent = nullptr);
    ~CCCustomFolderBrowserView() override;

    QTreeWidget *folderOutline() const { return m_outline; }
    CCPictCatalog *pictCatalog() const { return m_pictCatalog; }

    // The outline rows (the folder first, then its sub-folders); none clears it.
    void setFolderEntries(const QList<PictureSources::FolderEntry> &entries);
    const QList<PictureSources::FolderEntry> &folderEntries() const { return m_entries; }
    void setCurrentEntry(int position);
    // Shows `items` of `folder` in the grid, scrolled to its top.
    void changeBySearch(const QList<QVariantMap> &items, const QString &folder);

signals:
    void folderEntryChosen(int position);

private:
    QTreeWidget *m_outline = nullptr;
    CCPictCatalog *m_pictCatalog = nullptr;
    QList<PictureSources::FolderEntry> m_entries;
};

} // namespace lw
