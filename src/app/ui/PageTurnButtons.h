#pragma once
// The two buttons of a page navigator that turn its current side: each enabled while the
// host can turn the side that way.

#include "PageNavigatorHost.h"

#include <QAbstractButton>

namespace lw {

inline void updatePageTurnButtons(const PageNavigatorHost *host, QAbstractButton *left,
                                  QAbstractButton *right)
{
    using Turn = PageNavigatorHost::Turn;
    left->setEnabled(host && host->canTurnCurrentSide(Turn::Left));
    right->setEnabled(host && host->canTurnCurrentSide(Turn::Right));
}

// Turns the host's current side (nothing without a host), then updates the buttons.
inline void turnCurrentSide(PageNavigatorHost *host, PageNavigatorHost::Turn way,
                            QAbstractButton *left, QAbstractButton *right)
{
    if (host) {
        host->turnCurrentSide(way);
    }
    updatePageTurnButtons(host, left, right);
}

} // namespace lw
