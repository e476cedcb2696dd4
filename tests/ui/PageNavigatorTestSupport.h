/*
 * Stands in for the host a page navigator talks to, so a test can read back what the widget asked
 * for. A move or copy is recorded first, then applied to `doc`, then announced by a signal, so a
 * listener finds the document already changed. `current` and `selected` are kept beside the
 * document and are not adjusted when pages move or are inserted.
 */
#pragma once
// A page host without a window for the navigator's widget tests: a core document of `count`
// pages, the current page and the selection, and records of the commands asked for. Moves and
// copies change the document the way the window's commands do.

#include "CFTCoreDoc.h"
#include "PageNavigatorHost.h"
#include "PagesPreviewRules.h"

#include <QStringList>

namespace pagenavtest {

class FakeHost : public lw::PageNavigatorHost
{
public:
    explicit FakeHost(int count)
    {
        // Starts at 1 because a new document already has a page: a count of 3 adds two.
        for (int i = 1; i < count; ++i) {
            doc.addPage(2, 0, -1);
        }
        for (int i = 0; i < count; ++i) {
            doc.getPage(unsigned(i), false)->setComment(QStringLiteral("page %1").arg(i));
        }
    }

    lw::CFTCoreDoc *coreDocument() const override { return &doc; }
    bool masterPageMode() const override { return master; }
    int currentSide() const override { return current; }
    std::set<int> selectedPages() const override { return selected; }

    void setCurrentSide(int side) override
    {
        if (side == current || side < 0 || side >= int(doc.getSidesCount(master))) {
            return;
        }
        current = side;
        // Set before the signal, so a listener reads the new page and its selection together.
        selected = {side};
        emit currentPageChanged();
    }
    void setSelectedPages(const std::set<int> &pages) override
    {
        std::set<int> next = pages;
        // The current page cannot be deselected: an empty set becomes {current}.
        next.insert(current);
        if (next != selected) {
            selected = next;
            emit selectedPagesChanged();
        }
    }
    void movePages(const std::vector<int> &pages, int destination) override
    {
        moved.push_back({pages, destination});
        // The pairs are applied in turn, so each one's indexes refer to the order left by the move
        // before.
        for (const auto &[from, to] :
             lw::PagesPreviewRules::movesForDrop(pages, destination, int(doc.getSidesCount(false)))) {
            doc.movePageToBePage(from, to);
        }
        emit pagesChanged();
    }
    void copyPages(const lw::CFTCoreDoc &source, const std::vector<int> &pages,
                   int destination) override
    {
        copied.push_back({pages, destination});
        copiedFrom = &source;
        int at = destination;
        for (const int page : pages) {
            if (const lw::CFTCoreDoc::ftSide *side = source.getPage(unsigned(page), false)) {
                // `at` advances only for a page that was found, so a missing one leaves no gap.
                doc.insertPageAtIndex(side, at++, true);
            }
        }
        emit pagesChanged();
    }
    void setPageComment(int page, const QString &comment) override
    {
        doc.getPage(unsigned(page), false)->setComment(comment);
        ++commentChanges;
        emit contentOfPagesChanged({page});
    }
    void perform(const QString &selector, int tag = -1) override
    {
        // Selector "x:" with tag 2 is recorded as "x:2"; a negative tag adds nothing.
        performed << (tag >= 0 ? selector + QString::number(tag) : selector);
    }

    // The page order by the comments the pages were made with.
    QStringList order() const
    {
        QStringList comments;
        for (unsigned i = 0; i < doc.getSidesCount(false); ++i) {
            // Drops the five characters of "page ", so "page 3" gives "3".
            comments << doc.getPage(i, false)->getComment().getData().mid(5);
        }
        return comments;
    }

    struct Drop {
        std::vector<int> pages;
        int destination;
    };
    // Mutable because the const coreDocument() hands out a pointer through which the document can
    // be changed.
    mutable lw::CFTCoreDoc doc;
    bool master = false;
    int current = 0;
    std::set<int> selected{0};
    std::vector<Drop> moved;
    std::vector<Drop> copied;
    const lw::CFTCoreDoc *copiedFrom = nullptr;
    int commentChanges = 0;
    QStringList performed;
};

} // namespace pagenavtest
