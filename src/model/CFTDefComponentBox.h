#pragma once
// CFTDefComponentBox: the document's default box style, from which new shapes take their fill
// and outline (through the virtual getters, as from any other style source). Never drawn and
// never in a page's lists; the core document owns one and stores it under "Default Settings"
// (no class ID: the record lives under a fixed key). A CFTComponent with an all-zero frame.
//
// Defaults (Init): filled; fill black at half opacity; first gradient colour opaque black,
// second opaque white; not stroked, outline opaque black, pen width 1.0 style 0.

#include "CFTComponent.h"

namespace lw {

class CFTDefComponentBox : public CFTComponent
{
public:
    CFTDefComponentBox();
    ~CFTDefComponentBox() override;

    // Writes or reads "Fill Background", "Stroke", "Outline Color", "Pen Width", "Color",
    // "Gradient First Color", "Gradient Second Color"; a missing key leaves its field. The
    // list is not used; answers true.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    void Init() override;
    bool canFill() const override;
    std::set<fillType> supportedFillingType() const override;
    bool canStrok() const override;
    bool IsStroked() const override;
    void SetStroked(bool stroked) override;
    const CDDColor *GetStrokeColor() const override;
    void SetStrokeColor(const CDDColor *color) override;
    float GetStrokeWidth() const override;
    void SetLineWidth(double width) override;
    lineStyle GetLineStyle() const override;
    void SetLineStyle(lineStyle style) override;

private:
    bool m_boxStroked = false;
    CDDColor m_outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    CDDPen m_boxPen{1.0, 0};
};

} // namespace lw
