#pragma once
// ToolbarIcons: the toolbar's named images ("arrow", "T_box", "box_s2b", "zoom_in", ...),
// drawn here in code at 24 by 24 points; a picture registered in ImageRegistry under the name
// takes precedence. A name ending in "_s2b" is the bound form of its tool: the glyph with a
// filled corner mark. Main thread only.

#include <QImage>
#include <QString>

namespace lw {

class ToolbarIcons
{
public:
    ToolbarIcons() = delete;

    static constexpr int kSize = 24;
    // A null image for an unknown name.
    static QImage image(const QString &name);
};

} // namespace lw
