/*
 * Works out page selection, drop positions, page moves, cell labels and menu entries from plain
 * values, without touching a document or widget. For a drag, dropDestination() turns the pointer
 * into a position and movesForDrop() turns a position into moves, which must be carried out in the
 * order returned. The two count differently: the first counts all rows, the second only the pages
 * that stay.
 */
#include "PagesPreviewRules.h"

#include "CDDString.h"
#include "Strings.h"

#include <algorithm>
#include <cmath>

namespace lw {

PagesPreviewRules::Selection PagesPreviewRules::afterClick(const Selection &before, int row,
                                                           int count, bool toggle, bool range,
                                                           bool masterPageMode)
{
    if (row < 0 || row >= count) {
        return before;
    }
    Selection after = before;
    if (masterPageMode) {
        toggle = false;
        range = false;
    }
    // Toggle wins when both modifiers are set. A toggle on the current page lands in the insert
    // branch and changes nothing.
    if (toggle) {
        if (after.selected.count(row) && row != after.current) {
            after.selected.erase(row);
        } else {
            after.selected.insert(row);
        }
    } else if (range) {
        // The current page stays the anchor: with 5 current, a click on 2 selects 2 to 5 and
        // leaves 5 current, so the next range starts from 5 again.
        after.selected = {after.current};
        for (int i = std::min(row, after.current); i <= std::max(row, after.current); ++i) {
            after.selected.insert(i);
        }
    } else {
        after.current = row;
        after.selected = {row};
    }
    // Restores the rule that the current page is selected, even if `before` broke it.
    after.selected.insert(after.current);
    return after;
}

int PagesPreviewRules::dropDestination(const std::vector<double> &rowMiddles, double y)
{
    if (rowMiddles.empty()) {
        return 0;
    }
    int nearest = 0;
    double distance = std::abs(rowMiddles[0] - y);
    for (int i = 1; i < int(rowMiddles.size()); ++i) {
        const double d = std::abs(rowMiddles[i] - y);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    // With middles 10, 30 and 50, y = 35 is nearest to row 1 and below its middle, so the answer
    // is 2.
    return y > rowMiddles[nearest] ? nearest + 1 : nearest;
}

std::vector<std::pair<int, int>> PagesPreviewRules::movesForDrop(const std::vector<int> &moved,
                                                                 int destination, int count)
{
    // The set drops repeats and sorts the pages, which both loops below rely on.
    std::set<int> pages;
    for (const int page : moved) {
        if (page >= 0 && page < count) {
            pages.insert(page);
        }
    }
    std::vector<std::pair<int, int>> moves;
    if (pages.empty()) {
        return moves;
    }
    const int staying = count - int(pages.size());
    destination = std::clamp(destination, 0, staying);
    // Highest first, so a removal never shifts a page still to be taken. Pages 1 and 3 of 5 to
    // destination 1 give (3,4), (1,4), (4,1), (4,2): the order 0 1 2 3 4 ends as 0 1 3 2 4.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        moves.emplace_back(*it, count - 1);
    }
    for (int i = 0; i < int(pages.size()); ++i) {
        moves.emplace_back(count - 1, destination + i);
    }
    // Moves of a page onto its own place do nothing; leave them out.
    std::erase_if(moves, [](const std::pair<int, int> &m) { return m.first == m.second; });
    return moves;
}

QString PagesPreviewRules::cellLabel(int number, bool masterPageMode)
{
    const QString name = masterPageMode ? CDDString::getAlphasFromInt(number, true).getData()
                                        : QString::number(number + 1);
    return name + QLatin1Char('.');
}

std::vector<PagesPreviewRules::MenuEntry> PagesPreviewRules::masterPageMenu(int masterCount,
                                                                            int currentMaster)
{
    using Kind = MenuEntry::Kind;
    std::vector<MenuEntry> menu;
    const bool hasMaster = currentMaster >= 0 && currentMaster < masterCount;
    menu.push_back({Kind::Title,
                    hasMaster ? CDDString::getNameForMasterPage(currentMaster).getData()
                              : Strings::cc(QStringLiteral("No Master")),
                    0});
    for (int i = 0; i < masterCount; ++i) {
        // Tags run upwards from 55010, above the fixed command tags, so the third master page has
        // 55012.
        menu.push_back({Kind::Command, CDDString::getNameForMasterPage(i).getData(),
                        kFirstMasterPageTag + i});
    }
    if (masterCount > 0) {
        menu.push_back({Kind::Separator, {}, 0});
    }
    menu.push_back({Kind::Command, Strings::cc(QStringLiteral("No Master Page")), kNoMasterPageTag});
    menu.push_back({Kind::Separator, {}, 0});
    menu.push_back({Kind::Command, Strings::cc(QStringLiteral("Edit Master Page")),
                    kEditMasterPageTag});
    menu.push_back({Kind::Command, Strings::cc(QStringLiteral("Add Master Page")),
                    kAddMasterPageTag});
    return menu;
}

} // namespace lw
