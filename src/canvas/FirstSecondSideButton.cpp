/*
 * A combo box whose item index doubles as the side number. Picks by the user leave through
 * sideChosen, while setCurrentSide moves the selection with signals blocked.
 */
#include "FirstSecondSideButton.h"

#include "Strings.h"

#include <QSignalBlocker>

#include <algorithm>

namespace lw {

FirstSecondSideButton::FirstSecondSideButton(QWidget *parent) : QComboBox(parent)
{
    addItem(Strings::cc(QStringLiteral("Front")), 0);
    addItem(Strings::lookup(QStringLiteral("cc"), QStringLiteral("Back (MainWindowItem)"),
                            QStringLiteral("Back")),
            1);
    setToolTip(Strings::cc(QStringLiteral("Click to choose the front or back side of the card")));
    QFont small = font();
    small.setPointSizeF(10.0);
    setFont(small);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes from user interaction only, also when the current item is picked
    // again, so listeners must accept an unchanged side.
    connect(this, &QComboBox::activated, this, [this](int index) { emit sideChosen(index); });
}

void FirstSecondSideButton::setCurrentSide(int side)
{
    // A page past the back is neither side: no item is chosen, so no stale one shows.
    const QSignalBlocker blocker(this);
    setCurrentIndex(side >= 0 && side < count() ? side : -1);
}

void FirstSecondSideButton::removeFrontBack()
{
    m_removed = true;
    setFixedSize(0, 0);
    hide();
    updateGeometry();
}

QSize FirstSecondSideButton::sizeHint() const
{
    // Once removed, the control reports no size to layouts, and nothing in the class clears the
    // flag again.
    if (m_removed) {
        return {0, 0};
    }
    QSize hint = QComboBox::sizeHint();
    hint.setHeight(std::min(hint.height(), 17));
    return hint;
}

} // namespace lw
