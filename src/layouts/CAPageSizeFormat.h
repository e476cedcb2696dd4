#pragma once
// One named paper size: an identifier ("A4", "Letter", "Label Roll", …) and a width and
// height in points (floats). A plain value. A new one has no identifier and US Letter's size.

#include <QString>

namespace lw {

class CAPageSizeFormat
{
public:
    CAPageSizeFormat() = default;
    CAPageSizeFormat(const QString &id, float width, float height)
        : _id(id), _width(width), _height(height)
    {
    }

    QString getId() const { return _id; }
    void setId(const QString &id) { _id = id; }
    float getWidth() const { return _width; }
    void setWidth(float v) { _width = v; }
    float getHeight() const { return _height; }
    void setHeight(float v) { _height = v; }

private:
    QString _id;
    float _width = 612.0f;
    float _height = 792.0f;
};

} // namespace lw
