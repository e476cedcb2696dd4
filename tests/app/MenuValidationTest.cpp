// The document window's menu rules as a table: which items are enabled, checked or retitled
// for a given selection, zoom and panel state.
#include "MainWindowMenuValidation.h"

#include <gtest/gtest.h>

using namespace lw;
using Rules = MainWindowMenuValidation;

namespace {

// One row of the table. setUp fills a fresh State, then action, tag and title go to
// Rules::validate with it, and the whole Result must equal expected. A row that leaves a State
// field alone relies on that field's default.
struct Case {
    const char *name;
    const char *action;
    // Counts in the zoom and master-page rows. For zoom items, tags 1 and 2 go with fitSizeMode 1
    // and 2, tag 3 with mode 0, and another tag such as 7 with -1.
    int tag;
    // The title the item has before validation; a percent item is matched by it. A new title is
    // expected through the Result instead.
    const char *title;
    std::function<void(Rules::State &)> setUp;
    Rules::Result expected;
};

// The members of Result are, in order, the enabled state, the check mark and the new title.
Rules::Result enabled(bool on)
{
    // An empty optional differs from one holding false, so a rule that answers "unchecked" fails a
    // row that expects enabled().
    return {on, std::nullopt, std::nullopt};
}

// The check mark comes first here but second in Result: checked(true, false) gives {false, true,
// nullopt}, an item that is ticked yet disabled, as in the spelling row.
Rules::Result checked(bool on, bool isEnabled = true)
{
    return {isEnabled, on, std::nullopt};
}

// The title is expected even when isEnabled is false, as for the layer item with nothing selected.
Rules::Result titled(const char *title, bool isEnabled = true)
{
    return {isEnabled, std::nullopt, QString::fromUtf8(title)};
}

// The list count must stay above zero, or the Select All row using this would turn into the
// empty-page case.
void nothingSelected(Rules::State &s)
{
    s.selectionCount = 0;
    s.currentListCount = 3;
}

// Being partial, this selection enables both Copy and Select All. Only the counts are set, so the
// "shape only" and "plain" rows rely on the other selection flags being false by default.
void oneOfThreeSelected(Rules::State &s)
{
    s.selectionCount = 1;
    s.currentListCount = 3;
}

// Equal counts with objects present: Select All has nothing left to add and is disabled.
void allSelected(Rules::State &s)
{
    s.selectionCount = 3;
    s.currentListCount = 3;
}

// The counts are equal here too, but at zero.
void emptyPage(Rules::State &s)
{
    s.selectionCount = 0;
    s.currentListCount = 0;
}

} // namespace

TEST(MenuValidation, RulesByAction)
{
    // For rows that test the defaults themselves: page comment panel hidden, no page selected. An
    // empty std::function would throw when called, so such rows still need a function.
    const auto none = [](Rules::State &) {};
    const Case cases[] = {
        // Arrange, clipboard, delete and duplicate need a selection.
        {"copy, nothing selected", "copy:", 0, "Copy", nothingSelected, enabled(false)},
        {"cut, one selected", "cut:", 0, "Cut", oneOfThreeSelected, enabled(true)},
        {"duplicate, nothing", "duplicate:", 0, "", nothingSelected, enabled(false)},
        {"delete, one", "delete:", 0, "", oneOfThreeSelected, enabled(true)},
        {"step back, nothing", "selectedStepBack:", 0, "", nothingSelected, enabled(false)},
        {"order front, one", "selectedOrderFront:", 0, "", oneOfThreeSelected, enabled(true)},
        // Select All: objects there and not all of them selected.
        {"select all, nothing selected", "selectAll:", 0, "", nothingSelected, enabled(true)},
        {"select all, some selected", "selectAll:", 0, "", oneOfThreeSelected, enabled(true)},
        {"select all, all selected", "selectAll:", 0, "", allSelected, enabled(false)},
        {"select all, empty page", "selectAll:", 0, "", emptyPage, enabled(false)},
        {"copy, empty page", "copy:", 0, "", emptyPage, enabled(false)},
        // The layer item's title follows the layer even while disabled.
        {"layer, foreground", "sendToOtherLayer:", 0, "", nothingSelected,
         titled("Move to Background", false)},
        {"layer, background", "sendToOtherLayer:", 0, "",
         [](Rules::State &s) {
             // The selection only enables the item; editBackgroundMode decides the title, which
             // names the layer the objects would go to.
             oneOfThreeSelected(s);
             s.editBackgroundMode = true;
         },
         titled("Move to Foreground", true)},
        // Zoom items: fit items by tag, percent items by title.
        {"150% at 150%", "setZoom:", 0, "150%",
         [](Rules::State &s) {
             // With -1 no fit mode is in force, and the percent title is compared with the zoom.
             s.fitSizeMode = -1;
             s.zoomPercent = 150.0;
         },
         checked(true)},
        {"150% at 149.6%", "setZoom:", 0, "150%",
         [](Rules::State &s) {
             // 149.6 has to tick the 150% item, so an exact comparison would fail here; rounding
             // to a whole percent passes.
             s.fitSizeMode = -1;
             s.zoomPercent = 149.6;
         },
         checked(true)},
        {"100% at 150%", "setZoom:", 0, "100%",
         [](Rules::State &s) { s.zoomPercent = 150.0; }, checked(false)},
        {"fit width item, no fit", "setZoom:", 1, "Fit Width",
         [](Rules::State &s) { s.fitSizeMode = -1; }, checked(false)},
        {"150% while fitting", "setZoom:", 0, "150%",
         [](Rules::State &s) {
             // The percentage matches the title, but the fit mode takes precedence, so the percent
             // item is not ticked beside a fit item.
             s.fitSizeMode = 1;
             s.zoomPercent = 150.0;
         },
         checked(false)},
        {"fit width item, fit width", "setZoom:", 1, "", [](Rules::State &s) { s.fitSizeMode = 1; },
         checked(true)},
        {"fit height item, fit height", "setZoom:", 2, "",
         [](Rules::State &s) { s.fitSizeMode = 2; }, checked(true)},
        {"fit page item, fit page", "setZoom:", 3, "", [](Rules::State &s) { s.fitSizeMode = 0; },
         checked(true)},
        {"fit page item, fit width", "setZoom:", 3, "",
         [](Rules::State &s) { s.fitSizeMode = 1; }, checked(false)},
        {"other tagged item, no fit", "setZoom:", 7, "",
         [](Rules::State &s) { s.fitSizeMode = -1; }, checked(true)},
        // Titles that follow panels.
        {"rulers shown", "showRuler:", 0, "", [](Rules::State &s) { s.rulersVisible = true; },
         titled("Hide Rulers")},
        {"rulers hidden", "showRuler:", 0, "", [](Rules::State &s) { s.rulersVisible = false; },
         titled("Show Rulers")},
        {"pages preview shown", "togglePagesPreviewPanel:", 0, "",
         [](Rules::State &s) { s.pagesPreviewVisible = true; }, titled("Hide Pages Preview")},
        {"page comment hidden", "togglePageCommentWindowVisible:", 0, "", none,
         titled("Show Page Comment Panel")},
        // Spell-as-you-type: disabled outside a text, the check mark is the setting.
        {"spelling on", "toggleContinuousSpellChecking:", 0, "",
         [](Rules::State &s) { s.spellingAsYouTypeDefault = true; }, checked(true, false)},
        {"spelling off", "toggleContinuousSpellChecking:", 0, "",
         [](Rules::State &s) { s.spellingAsYouTypeDefault = false; }, checked(false, false)},
        // Text style items need a wrapper that can change it.
        {"underline, shape only", "underline:", 0, "", oneOfThreeSelected, enabled(false)},
        {"underline, text", "underline:", 0, "",
         [](Rules::State &s) {
             // Same selection as the row before; only the flag differs, which shows that the flag
             // enables the item.
             oneOfThreeSelected(s);
             s.selectionCanChangeTextStyle = true;
         },
         enabled(true)},
        {"to image, plain", "convertTextToImage:", 0, "", oneOfThreeSelected, enabled(false)},
        {"to image, address text", "convertTextToImage:", 0, "",
         [](Rules::State &s) { s.selectionConvertibleToImage = true; }, enabled(true)},
        {"linked picture, plain", "editLinkBackItems:", 0, "", oneOfThreeSelected, enabled(false)},
        {"linked picture", "editLinkBackItems:", 0, "",
         [](Rules::State &s) {
             // The same pairing: one object selected in both rows, and the linked picture makes
             // the difference.
             oneOfThreeSelected(s);
             s.selectionHasLinkedPicture = true;
         },
         enabled(true)},
        // Catalog panes.
        {"clipart pane open", "clipartCollection:", 0, "",
         [](Rules::State &s) {
             s.catalogPane = QStringLiteral("clipart");
             s.leftPanelExpanded = true;
         },
         checked(true)},
        {"clipart pane collapsed", "clipartCollection:", 0, "",
         [](Rules::State &s) {
             // The pane is still the chosen one, but a collapsed panel does not show it, so the
             // tick goes.
             s.catalogPane = QStringLiteral("clipart");
             s.leftPanelExpanded = false;
         },
         checked(false)},
        {"smart shapes in another pane", "smartShapesCollection:", 0, "",
         [](Rules::State &s) {
             // The sub-view keeps its value while another pane is open, so it must not be enough
             // alone.
             s.catalogPane = QStringLiteral("picture");
             s.clipartSubView = QStringLiteral("smart shapes");
         },
         checked(false)},
        {"smart shapes shown", "smartShapesCollection:", 0, "",
         [](Rules::State &s) {
             s.catalogPane = QStringLiteral("clipart");
             s.clipartSubView = QStringLiteral("smart shapes");
         },
         checked(true)},
        // Master pages: one shared master, the item of the side's master.
        {"master item of the side", "selectMasterPageMenu:", 55011, "",
         [](Rules::State &s) {
             // Tag 55011 stands for master index 1, as 55010 does for index 0.
             s.selectedPagesMasters = {1};
             s.currentSideMaster = 1;
         },
         checked(true)},
        {"master item, mixed masters", "selectMasterPageMenu:", 55011, "",
         [](Rules::State &s) {
             // The side's master matches the tag, but the selected pages have two different
             // masters, so no item may be ticked.
             s.selectedPagesMasters = {0, 1};
             s.currentSideMaster = 1;
         },
         checked(false)},
        {"master item, no page selected", "selectMasterPageMenu:", 55010, "", none,
         checked(false)},
        // Everything else: enabled, untouched.
        {"unknown action", "frobnicate:", 0, "", emptyPage, enabled(true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row; a shared State would carry a fit mode or selection into the
        // rows after it.
        Rules::State state;
        c.setUp(state);
        // An action without a rule comes out enabled and otherwise untouched, so a misspelled
        // action name would still pass in a row that expects enabled(true).
        EXPECT_EQ(Rules::validate(QString::fromUtf8(c.action), c.tag, QString::fromUtf8(c.title),
                                  state),
                  c.expected);
    }
}
