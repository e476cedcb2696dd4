#include "FTTextAlignment.h"

namespace lw {

Qt::Alignment getNSTextAlignment(int alignment)
{
    switch (alignment) {
    case textAlignmentLeft:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case textAlignmentCenter:
        return Qt::AlignHCenter;
    case textAlignmentRight:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case textAlignmentJustified:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeading;
    }
}

int getTextAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute);
    if (h == Qt::AlignHCenter) {
        return textAlignmentCenter;
    }
    if (h == Qt::AlignJustify) {
        return textAlignmentJustified;
    }
    if (h == Qt::AlignRight) {
        return textAlignmentRight;
    }
    return textAlignmentLeft;
}

} // namespace lw
