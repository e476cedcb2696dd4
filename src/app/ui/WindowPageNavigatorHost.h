#pragma once
// WindowPageNavigatorHost: the PageNavigatorHost of one document window: its core document and
// core view's page state, its page commands, its action chain, and the page notices and undo
// steps of the window as the host's signals. Owned by the window's PageNavigatorCommands.
// Main thread only.

#include "PageNavigatorHost.h"

namespace lw {

class CCMainWindowController;
class PageCommands;

class WindowPageNavigatorHost : public PageNavigatorHost
{
    Q_OBJECT
public:
    explicit WindowPageNavigatorHost(CCMainWindowController &window);
    ~WindowPageNavigatorHost() override;

    CFTCoreDoc *coreDocument() const override;
    bool masterPageMode() const override;
    int currentSide() const override;
    std::set<int> selectedPages() const override;
    bool isEditingText() const override;

    void setCurrentSide(int side) override;
    void setSelectedPages(const std::set<int> &pages) override;
    void movePages(const std::vector<int> &pages, int destination) override;
    void copyPages(const CFTCoreDoc &source, const std::vector<int> &pages,
                   int destination) override;
    void setPageComment(int page, const QString &comment) override;
    bool canTurnCurrentSide(Turn turn) const override;
    void turnCurrentSide(Turn turn) override;
    void perform(const QString &selector, int tag = -1) override;

private:
    // The window's page commands; null in a window without them (nothing then changes).
    PageCommands *pages() const;

    CCMainWindowController &m_window;
};

} // namespace lw
