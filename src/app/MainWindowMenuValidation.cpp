/*
 * Works out the state of one menu item from its action name and a snapshot of the window. A single
 * chain of comparisons picks the rule, and the first match decides. Nothing is stored between
 * calls, so the answer depends only on the arguments and, for some titles, on the string lookup.
 * The caller applies the result and leaves alone whatever was not set.
 */
#include "MainWindowMenuValidation.h"

#include "Strings.h"

#include <cmath>

namespace lw {

namespace {

bool isOneOf(const QString &action, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (action == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString MainWindowMenuValidation::zoomTitle(double percent)
{
    // Halves round away from zero: 66.67 gives "67%" and 12.5 gives "13%". In the pattern "%1" is
    // the placeholder and the last percent sign is plain text.
    return QStringLiteral("%1%").arg(static_cast<long long>(std::lround(percent)));
}

MainWindowMenuValidation::Result MainWindowMenuValidation::validate(const QString &action,
                                                                    int tag,
                                                                    const QString &title,
                                                                    const State &state)
{
    // An action without a rule below keeps this result: enabled, with its check mark and title
    // untouched.
    Result result;
    const bool hasSelection = state.selectionCount > 0;
    if (action == QLatin1String("editLinkBackItems:")) {
        result.enabled = hasSelection && state.selectionHasLinkedPicture;
    } else if (action == QLatin1String("clipartCollection:")) {
        // Assigning false differs from leaving the member unset: it takes the mark off the item.
        result.checked = state.catalogPane == QLatin1String("clipart") && state.leftPanelExpanded;
    } else if (action == QLatin1String("smartShapesCollection:")) {
        // A narrower form of the clipart rule, so with the smart shapes on show both items carry a
        // mark.
        result.checked = state.catalogPane == QLatin1String("clipart") &&
                         state.clipartSubView == QLatin1String("smart shapes") &&
                         state.leftPanelExpanded;
    } else if (action == QLatin1String("setZoom:")) {
        if (tag == 1 || tag == 2 || tag == 3) {
            // Indexed by tag, with entry 0 unused because tag 0 is handled further down. Tag 1
            // stands for mode 1 (fit width), tag 2 for mode 2 (fit height) and tag 3 for mode 0
            // (fit page).
            static constexpr int kModeOfTag[] = {0, 1, 2, 0};
            result.checked = state.fitSizeMode == kModeOfTag[tag];
        } else if (tag != 0) {
            // Any other non-zero tag is marked whenever no fit mode is on, whatever the zoom.
            result.checked = state.fitSizeMode == -1;
        } else {
            // Items with tag 0 are told apart by title: at 149.6 percent the one titled "150%" is
            // marked. A fit mode that happens to land on that scale marks none of them.
            result.checked = state.fitSizeMode == -1 && title == zoomTitle(state.zoomPercent);
        }
    } else if (isOneOf(action, {"selectedStepBack:", "selectedStepFront:", "selectedOrderBack:",
                                "selectedOrderFront:", "copy:", "cut:", "duplicate:",
                                "delete:"})) {
        result.enabled = hasSelection;
    } else if (action == QLatin1String("selectAll:")) {
        // Only the counts are compared: 3 of 5 selected leaves the item enabled, 5 of 5 or an
        // empty list disables it.
        result.enabled =
            state.currentListCount > 0 && state.selectionCount != state.currentListCount;
    } else if (action == QLatin1String("sendToOtherLayer:")) {
        result.enabled = hasSelection;
        // Set without a selection too, so the disabled item still names the right direction.
        result.title = Strings::cc(state.editBackgroundMode ? QStringLiteral("Move to Foreground")
                                                            : QStringLiteral("Move to Background"));
    } else if (isOneOf(action, {"outline:", "underline:", "useStandardKerning:",
                                "turnOffKerning:", "tightenKerning:", "loosenKerning:",
                                "unscript:", "superscript:", "subscript:", "raiseBaseline:",
                                "lowerBaseline:"})) {
        result.enabled = state.selectionCanChangeTextStyle;
    } else if (action == QLatin1String("showRuler:")) {
        result.title = Strings::cc(state.rulersVisible ? QStringLiteral("Hide Rulers")
                                                       : QStringLiteral("Show Rulers"));
    } else if (action == QLatin1String("toggleContinuousSpellChecking:")) {
        // The item cannot be chosen in any state, but its mark still shows the default.
        result.enabled = false;
        result.checked = state.spellingAsYouTypeDefault;
    } else if (action == QLatin1String("convertTextToImage:")) {
        result.enabled = state.selectionConvertibleToImage;
    } else if (action == QLatin1String("selectMasterPageMenu:")) {
        // The set holds distinct masters, so several pages sharing one count once. With
        // currentSideMaster 2 the item tagged 55012 is marked; no selected pages, or pages of two
        // masters, leave every item unmarked.
        result.checked = state.selectedPagesMasters.size() == 1 &&
                         tag == 55010 + state.currentSideMaster;
    } else if (action == QLatin1String("togglePageCommentWindowVisible:")) {
        result.title = Strings::cc(state.pageCommentVisible
                                       ? QStringLiteral("Hide Page Comment Panel")
                                       : QStringLiteral("Show Page Comment Panel"));
    } else if (action == QLatin1String("togglePagesPreviewPanel:")) {
        result.title = Strings::cc(state.pagesPreviewVisible ? QStringLiteral("Hide Pages Preview")
                                                             : QStringLiteral("Show Pages Preview"));
    }
    return result;
}

} // namespace lw
