#pragma once
// CFTFilledBasicShape: a box or shape (CFTBoxField) that fills with a colour, a linear or
// radial gradient, or an image (class ID 19). The image fill and its settings (image,
// reference, placing mode, tile scale, opacity, tint, mask, replaceable flag) live in one owned
// picture object, made at construction through the reading factory's maker of pictures (class
// ID 6); the filling style says how the image fits the figure (0 stretched, 1 covering with its
// proportions kept, 2 fitted inside with its proportions kept).
//
// The image fill is in force ("image-filled") when the picture exists, the shape is filled and
// its fill type is 1; the image settings are forwarded to the picture only then.
// Units: points and radians. Ownership: the shape owns its picture; the page list or group owns
// the shape.

#include "CFTBoxField.h"

#include <memory>

namespace lw {

class CFTFilledBasicShape : public CFTBoxField
{
public:
    // The box takes frame and style; then the fill type, picture and filling style come from
    // the style source, or fill type 0, filling style 1 and an empty picture without one.
    CFTFilledBasicShape(double x, double y, double width, double height, CFTComponent *styleSource);
    // The box without a style (its defaults), then the fill settings of the style source.
    explicit CFTFilledBasicShape(CFTComponent *styleSource);
    ~CFTFilledBasicShape() override;

    int getClassID() const override;
    // The box record, then "Filling Mode" and the picture's record under "FT Picture".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;

    bool isImageFilled() const;

    QImage GetFillingPicture() const override;
    // Makes the picture when there is none and gives it the image and its reference.
    void SetFillingPicture(const QImage &picture, const CDDString &reference) override;
    void SetFillingStyle(fillingMode mode) override;
    fillingMode GetFillingStyle() const override;
    // 7621 (the picture's default) while not image-filled.
    float GetTileScale() const override;
    void SetTileScale(float scale) override;
    bool canSetImage() const override;
    // Filled with fill type 1.
    bool hasImage() const override;
    bool isTintedImage() const override;
    void setTintedImage(bool tinted) override;
    const CDDColor *GetTintImageColor() const override;
    void SetTintImageColor(const CDDColor *color) override;
    bool IsMasked() const override;
    void SetMasked(bool masked) override;
    const CDDPicture *getMask() const override;
    void setMask(const CDDPicture &mask) override;
    // The picture's whenever it exists.
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;
    bool isReplaceable() const override;
    void setReplaceable(bool replaceable) override;
    // 4 with an image, else 64.
    int GetMenuAllowMask() const override;
    void SetDataPlacing(placingMode mode) override;
    placingMode GetDataPlacing() const override;
    // The picture while filled with fill type 1, else none.
    CFTComponent *GetFTFillingPicture() const override;
    // Replaces the picture by a new one that copies `picture`.
    void SetFTFillingPicture(CFTComponent *picture) override;

    // The picture object itself (none only while no picture class is registered).
    CFTComponent *picture() const { return m_picture.get(); }

    // The tile scale the picture answers before it has one of its own.
    static constexpr float kDefaultTileScale = 7621.0f;

private:
    void init(CFTComponent *styleSource);
    // A new empty picture object from the factory's picture maker; none without one.
    static std::unique_ptr<CFTComponent> makePicture();
    void drawImageFill(const CDDDrawer *drawer, const CDDBezierPath &figure) const;

    std::unique_ptr<CFTComponent> m_picture;
    fillingMode m_fillingStyle = 1;
};

} // namespace lw
