#pragma once
// The pictures of the properties panel, drawn in code: the sheet toolbar's images (named as the
// sheet list names them, "inspector_transform" …), the flip and swap buttons ("flipX", "flipY",
// "swapColors"), the alignment commands (by their command key) and the line patterns of the
// pattern pop-up (96 by 16, a one-point line in that dash style). Unknown names give an empty
// icon. Made once per palette kind (light or dark ink) and kept.

#include <QIcon>

class QAbstractButton;
class QAction;
class QWidget;
#include <QString>

namespace lw {

QIcon inspectorIcon(const QString &name);
QIcon dashPatternIcon(int dashStyle);

// The icon `name` on a button or action, drawn again for the palette by refreshInspectorIcons
// (the panel calls it when the palette changes, as under a dark theme chosen while it runs).
void setInspectorIcon(QAbstractButton *button, const QString &name);
void setInspectorIcon(QAction *action, const QString &name);
void refreshInspectorIcons(QWidget *root);

} // namespace lw
