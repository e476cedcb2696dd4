#pragma once
// The pictures of the properties panel, drawn in code: the sheet toolbar's images (named as the
// sheet list names them, "inspector_transform" …), the flip and swap buttons ("flipX", "flipY",
// "swapColors"), the alignment commands (by their command key) and the line patterns of the
// pattern pop-up (96 by 16, a one-point line in that dash style). Unknown names give an empty
// icon. Made once and kept.

#include <QIcon>
#include <QString>

namespace lw {

QIcon inspectorIcon(const QString &name);
QIcon dashPatternIcon(int dashStyle);

} // namespace lw
