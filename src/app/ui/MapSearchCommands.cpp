/*
 * Offers map search as a key: reading it tells whether the command can run, and writing it runs
 * the command. value() and searchInGoogleMaps() walk the selection's address blocks through the
 * same MapSearch::canSearch() test, so the two must keep agreeing on what is searchable.
 */
#include "MapSearchCommands.h"

#include "CAEnvironment.h"
#include "CCMainWindowController.h"
#include "CFTAAddressPanel.h"
#include "DocumentWindow.h"
#include "CFTCoreView.h"
#include "KeyValueMarker.h"
#include "MapSearch.h"
#include "WebSearchAlert.h"

namespace lw {

namespace {

const QString kSearchInGoogleMaps = QStringLiteral("searchInGoogleMaps");

} // namespace

bool MapSearchCommands::respondsToKey(const QString &key) const
{
    return key == kSearchInGoogleMaps;
}

QVariant MapSearchCommands::value(const QString &key) const
{
    if (key != kSearchInGoogleMaps) {
        return {};
    }
    // One searchable block is enough. With no view, no blocks or only unsearchable ones, control
    // falls through to the marker.
    if (const CFTCoreView *view = window().ftView()) {
        for (const CFTAAddressPanel *block : MapSearch::addressBlocks(view->selection())) {
            if (MapSearch::canSearch(*block)) {
                return {};
            }
        }
    }
    return notApplicableMarker();
}

bool MapSearchCommands::setValue(const QString &key, const QVariant &)
{
    if (key != kSearchInGoogleMaps) {
        return false;
    }
    // The written value is ignored, so false searches too, and the key counts as set even when no
    // search opened.
    searchInGoogleMaps();
    return true;
}

QStringList MapSearchCommands::selectionKeys() const
{
    return {kSearchInGoogleMaps};
}

// Counts only searches that opened: with three searchable blocks and a failure on the second, the
// answer is 1 and the third is not tried.
int MapSearchCommands::searchInGoogleMaps()
{
    int searched = 0;
    if (const CFTCoreView *view = window().ftView()) {
        for (const CFTAAddressPanel *block : MapSearch::addressBlocks(view->selection())) {
            if (!MapSearch::canSearch(*block)) {
                continue;
            }
            const QString text = MapSearch::queryText(*block);
            if (CAEnvironment::gotoMapSearch(text)) {
                ++searched;
            } else {
                // One alert says it for every block: the same host and browser serve them all.
                sayWebSearchNotOpened(window().window(), CAEnvironment::mapSearchUrl(text),
                                      QStringLiteral("FTMapSearchHost"));
                break;
            }
        }
    }
    return searched;
}

} // namespace lw
