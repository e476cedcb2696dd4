#pragma once
// PagesPreviewRules: the decisions of the page thumbnail list and the page navigator, kept free
// of widgets: what a click with modifiers does to the current page and the selected pages, where
// dragged pages go for a pointer position, the single moves that place dragged pages at a
// destination in their order, the cells' labels and the entries of the master-page menu.
// Page numbers count from 0. Pure functions, any thread.

#include <QString>

#include <set>
#include <utility>
#include <vector>

namespace lw {

class PagesPreviewRules
{
public:
    // The navigator's page state: the page shown and the selected pages (always holding it).
    struct Selection {
        int current = 0;
        std::set<int> selected;
        friend bool operator==(const Selection &, const Selection &) = default;
    };

    // A click on `row` of a list of `count` pages. `toggle` (Ctrl) adds or removes the row,
    // never the current page; `range` (Shift) selects every page between the current one and
    // the row; a plain click makes the row current and alone selected. In master-page mode the
    // modifiers are ignored. A row that is not a page changes nothing.
    static Selection afterClick(const Selection &before, int row, int count, bool toggle,
                                bool range, bool masterPageMode);

    // The position before which dropped pages go: the row whose vertical middle is nearest `y`
    // (the first one on a tie), plus one when `y` lies below that middle; 0 without rows.
    static int dropDestination(const std::vector<double> &rowMiddles, double y);

    // The single moves (from, to) that take `moved` (page numbers) out of a list of `count`
    // pages and put them, in ascending order, before position `destination` of the pages that
    // stay: each goes to the end, highest first, then the last page goes to the destination
    // plus 0, 1, .... Numbers out of range or repeated are dropped; the destination is clamped
    // to the pages that stay.
    static std::vector<std::pair<int, int>> movesForDrop(const std::vector<int> &moved,
                                                         int destination, int count);

    // "3." for page 2; "A." for master page 0.
    static QString cellLabel(int number, bool masterPageMode);

    // One entry of the master-page pop-up menu.
    struct MenuEntry {
        enum class Kind { Title, Command, Separator };
        Kind kind = Kind::Command;
        QString title;
        int tag = 0;
        friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
    };
    // Tags of the master-page menu.
    static constexpr int kAddMasterPageTag = 55001;
    static constexpr int kEditMasterPageTag = 55002;
    static constexpr int kNoMasterPageTag = 55009;
    static constexpr int kFirstMasterPageTag = 55010;
    // The menu for a document with `masterCount` master pages whose current page has master
    // page `currentMaster` (-1 none): its name first ("No Master" for none), one entry per
    // master page, "No Master Page", "Edit Master Page" and "Add Master Page".
    static std::vector<MenuEntry> masterPageMenu(int masterCount, int currentMaster);
};

} // namespace lw
