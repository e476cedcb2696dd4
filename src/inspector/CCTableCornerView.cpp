/*
 * Paints the corner as one-pixel grey rows across the full width, one for each entry of the level
 * table. The hinted height is the table's length, so a changed table changes both together.
 */
#include "CCTableCornerView.h"

#include <QPainter>

namespace lw {

CCTableCornerView::CCTableCornerView(QWidget *parent) : QWidget(parent)
{
}

const std::array<int, 17> &CCTableCornerView::greyLevels()
{
    static const std::array<int, 17> levels{255, 255, 255, 253, 247, 242, 236, 231, 224,
                                            229, 234, 239, 245, 252, 255, 255, 179};
    return levels;
}

QSize CCTableCornerView::sizeHint() const
{
    return {16, int(greyLevels().size())};
}

void CCTableCornerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    int y = 0;
    for (int grey : greyLevels()) {
        p.fillRect(QRect(0, y++, width(), 1), QColor(grey, grey, grey));
    }
}

} // namespace lw
