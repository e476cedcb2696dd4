#pragma once
// CFTTableCell: one cell of a table (class ID 21), bounded by four guides of its table (left,
// right, top, bottom), holding a rich text and a fill (a colour or a picture). A cell spans
// every guide between its bounding guides, so a merged cell is a cell whose guides lie further
// apart than its neighbours'. A missing guide stands in for by the left guide.
//
// Units: points, relative to the table's top-left corner. The guides belong to the table; the
// text and the fill picture to the cell. Main thread only.

#include "CDDPicture.h"
#include "CDDText.h"
#include "CFTComponent.h"
#include "CFTTableDirectGuide.h"

namespace lw {

class CFTTableCell : public CFTComponent
{
public:
    // The tolerance under which two guide positions count as one row or column.
    static constexpr double kMinDifference = 0.25;

    CFTTableCell();
    // Logs "failed initialize cell with missing direct guide" when a guide is missing.
    CFTTableCell(CFTTableDirectGuide *left, CFTTableDirectGuide *right, CFTTableDirectGuide *top,
                 CFTTableDirectGuide *bottom);
    ~CFTTableCell() override;

    // The guide on a side; the left guide for a missing guide or a side outside the four.
    CFTTableDirectGuide *directGuideAtPlugSide(tablePlugSide side) const;
    void setDirectGuide(CFTTableDirectGuide *guide, tablePlugSide side);
    // The positions of the four guides; the outputs stay untouched unless all four are set.
    void cellBoundBox(double *left, double *top, double *right, double *bottom) const;
    void cellBound(double *x, double *y, double *width, double *height) const;
    // Half the pen width of the side's guide (of the left guide when the side has none).
    double cellBorderInset(tablePlugSide side) const;
    // The position of the top guide (of the left one without a top guide; 0 without either).
    double level() const;
    // The position of the left guide; 0 without one.
    double level_v() const;
    static bool equalLevel(const CFTTableCell *a, const CFTTableCell *b);
    static bool lessLevel(const CFTTableCell *a, const CFTTableCell *b);
    static bool equalLevel_v(const CFTTableCell *a, const CFTTableCell *b);
    static bool lessLevel_v(const CFTTableCell *a, const CFTTableCell *b);

    // Fills and writes the cell into (x, y, width, height) in page points. `drawStored` draws the
    // stored text while it is being edited.
    void drawCell(const CDDDrawer *drawer, double x, double y, double width, double height,
                  bool drawStored) const;
    // The base copy, other's guides (a missing right, top or bottom guide: other's left) and its
    // header flag.
    virtual void copyCell(const CFTTableCell *other);
    CDDText *GetText() const override { return m_text.get(); }
    virtual void SetText(const AttributedString &text);

    bool isHeader() const { return m_header; }
    void setHeader(bool header) { m_header = header; }
    placingMode GetDataPlacing() const { return m_placingMode; }
    void SetDataPlacing(placingMode mode);
    const CDDPicture &fillPicture() const { return m_fillPicture; }

    int getClassID() const override;
    compType getType() const override;
    bool canFill() const override { return true; }
    std::set<fillType> supportedFillingType() const override { return {0, 1}; }
    fillType GetFillingType() const override { return m_fillKind; }
    void SetFillingType(fillType type) override;
    QImage GetFillingPicture() const override;
    void SetFillingPicture(const QImage &picture, const CDDString &reference) override;
    void SetFillingStyle(fillingMode mode) override { m_fillingStyle = mode; }
    fillingMode GetFillingStyle() const override { return m_fillingStyle; }
    void SetTileScale(float scale) override;
    float GetTileScale() const override { return m_tileScale; }
    // The picture's opacity for a picture fill, the colour's alpha for a colour fill.
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;

    bool canChangeTextStyle() const override { return true; }
    bool canSetInsetOffset() const override { return true; }
    std::optional<AttributedString> GetAttributedString() const override;
    void SetAttributedString(const AttributedString &text) override;
    QString GetTextData() const override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    const CDDColor *GetTextColor() const override;
    void SetTextColor(const CDDColor *color) override;
    std::optional<QFont> GetFont(bool *mixed) const override;
    void SetFont(const QFont &font) override;
    QVariantMap GetFontAttr(bool *mixed) const override;
    void SetFontAttr(const QVariantMap &attributes) override;
    double GetInsetOffset() const override;
    void SetInsetOffset(double inset) override;
    float GetSpacingCharacter() const override;
    void SetSpacingCharacter(float spacing) override;
    float GetSpacingLine() const override;
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override;
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override;
    void SetSpacingAfterParagraph(float spacing) override;

    // The base record, then "Text Storage 2", "Inset Offset", "Fill Type" (the cell's own),
    // "Filling Mode", "Place Mode", "Tile Scale", "Image Opacity" and, for a picture fill,
    // "FT Picture".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

private:
    CFTTableDirectGuide *m_left = nullptr;
    CFTTableDirectGuide *m_right = nullptr;
    CFTTableDirectGuide *m_top = nullptr;
    CFTTableDirectGuide *m_bottom = nullptr;
    fillType m_fillKind = 0;
    placingMode m_placingMode = 0;
    fillingMode m_fillingStyle = 2;
    CDDPicture m_fillPicture;
    float m_tileScale = 7621.0f;
    float m_imageOpacity = 1.0f;
    bool m_header = false;
    std::unique_ptr<CDDText> m_text;
};

} // namespace lw
