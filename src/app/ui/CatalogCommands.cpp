/*
 * Each command is a row in one table that maps a selector to a pane and, for some, a view inside
 * it. Answering, validating and performing all start by looking up that row, so a selector missing
 * from the table is refused everywhere. Validation compares the row with what the tab view shows
 * now, and performing pushes the row into the tab view. No state is kept here between calls.
 */
#include "CatalogCommands.h"

#include "CCMainWindowController.h"
#include "CCPhotoLibraryBrowserView.h"
#include "CCatalogTabView.h"

#include <QAction>

namespace lw {

namespace {

struct Collection {
    const char *selector;
    const char *pane;
    const char *subView; // null: the pane as it is
};

// Selectors are compared case-sensitively, so "clipartCollection:" (the whole pane) and
// "clipArtCollection:" (its "clipart" view) are separate rows.
const Collection kCollections[] = {
    {"contactsCollection:", "contacts", nullptr},
    {"clipartCollection:", "clipart", nullptr},
    {"pictureCollection:", "picture", nullptr},
    {"contactsSendersCollection:", "contacts", "senders"},
    {"contactsRecipientsCollection:", "contacts", "recipients"},
    {"contactsPrintlistsCollection:", "contacts", "printlists"},
    {"clipArtCollection:", "clipart", "clipart"},
    {"vignettaCollection:", "clipart", "vignetta"},
    {"smartShapesCollection:", "clipart", "smart shapes"},
    {"photosCollection:", "picture", "photos"},
    {"iPhotoCollection:", "picture", "iPhoto"},
    {"apertureCollection:", "picture", "aperture"},
    {"customFolderCollection:", "picture", "custom"},
};

// Gives a pointer into the constant table, or null for an unknown selector; nobody has to free it.
const Collection *collectionFor(const QString &selector)
{
    for (const Collection &collection : kCollections) {
        if (selector == QLatin1String(collection.selector)) {
            return &collection;
        }
    }
    return nullptr;
}

QString subViewOf(const CCatalogTabView &tabs, const QString &pane)
{
    if (pane == QLatin1String("contacts")) {
        return tabs.contactsSubViewWithIdentifier();
    }
    if (pane == QLatin1String("picture")) {
        return tabs.pictureSubViewWithIdentifier();
    }
    // Any pane other than the two above is taken for clipart. A new pane in the table needs its
    // own branch here and in performAction.
    return tabs.clipartSubViewWithIdentifier();
}

} // namespace

bool CatalogCommands::respondsToAction(const QString &selector) const
{
    return collectionFor(selector) != nullptr;
}

bool CatalogCommands::validateAction(const QString &selector, QAction *action)
{
    const Collection *collection = collectionFor(selector);
    const CCatalogTabView *tabs = window().catalogTabView();
    if (!collection) {
        return false;
    }
    // A photo library without its setting has no page to show.
    using Library = CCPhotoLibraryBrowserView::Library;
    // Only these three selectors depend on a setting; the other rows skip this check.
    const std::pair<const char *, Library> libraries[] = {
        {"photosCollection:", Library::Photos},
        {"iPhotoCollection:", Library::iPhoto},
        {"apertureCollection:", Library::Aperture}};
    for (const auto &[name, library] : libraries) {
        if (selector == QLatin1String(name) && !CCPhotoLibraryBrowserView::isConfigured(library)) {
            if (action) {
                action->setChecked(false);
            }
            return false;
        }
    }
    // Without an action there is nothing to mark, and the command itself is available.
    if (!action) {
        return true;
    }
    const QString pane = QString::fromLatin1(collection->pane);
    // The null test on tabs comes first because the later terms dereference it. A row without a
    // view matches on its pane alone: with "contacts" and its "senders" view showing, both
    // "contactsCollection:" and "contactsSendersCollection:" are on.
    bool on =
        tabs && !window().isLeftPanelCollapsed() && tabs->selectedIdentifier() == pane &&
        (!collection->subView || subViewOf(*tabs, pane) == QLatin1String(collection->subView));
    // The source pop-up of the contacts pane lists these two without a check mark.
    const int tag = actionTag(action);
    // The tag singles out the pop-up's items; the same selector on an item with another tag keeps
    // its mark.
    if ((selector == QLatin1String("contactsRecipientsCollection:") && tag == -2) ||
        (selector == QLatin1String("contactsPrintlistsCollection:") && tag == -3)) {
        on = false;
    }
    // The pane on show carries a mark; the others draw no empty box.
    action->setCheckable(on);
    // Must follow setCheckable, since Qt ignores setChecked(true) on an action that is not
    // checkable.
    action->setChecked(on);
    return true;
}

void CatalogCommands::performAction(const QString &selector, QAction *)
{
    const Collection *collection = collectionFor(selector);
    CCatalogTabView *tabs = window().catalogTabView();
    if (!collection || !tabs) {
        return;
    }
    const QString pane = QString::fromLatin1(collection->pane);
    // The pane goes first, then the view within it.
    tabs->selectTabViewWithIdentifier(pane);
    if (collection->subView) {
        const QString subView = QString::fromLatin1(collection->subView);
        if (pane == QLatin1String("contacts")) {
            tabs->selectContactsSubViewWithIdentifier(subView);
        } else if (pane == QLatin1String("picture")) {
            tabs->selectPictureSubViewWithIdentifier(subView);
        } else {
            tabs->selectClipartSubViewWithIdentifier(subView);
        }
    }
    // Called only while the panel is collapsed, so an open panel is left as it is.
    if (window().isLeftPanelCollapsed()) {
        window().collapseClipartPanel();
    }
}

} // namespace lw
