#pragma once
// ToolbarIcons: the toolbar's named images ("arrow", "T_box", "box_s2b", "zoom_in", ...),
// drawn here in code at 24 by 24 points; a picture registered in ImageRegistry under the name
// takes precedence. A name ending in "_s2b" is the bound form of its tool: the glyph with a
// filled corner mark. The ink follows the palette (light on a dark theme). Main thread only.

#include <QImage>
#include <QPalette>
#include <QString>

namespace lw {

class ToolbarIcons
{
public:
    ToolbarIcons() = delete;

    static constexpr int kSize = 24;
    // A null image for an unknown name. Without a palette, the application's.
    static QImage image(const QString &name);
    static QImage image(const QString &name, const QPalette &palette);
};

} // namespace lw
