#pragma once
// The label geometry of one layout: margins, label size, corner radius, grid, gaps,
// orientation and ellipse flags, the envelope window, the size group and the fold lines.
// Lengths are points in floats; fold lines are points in doubles, in label coordinates.
// A plain value: copies are independent (strings are shared until changed). Owned by its
// CATemplateFormat. Main thread.

#include "FTModelTypes.h"
#include "FoldLines.h"

#include <QString>

namespace lw {

class CALabelFormat
{
public:
    // Every number 0, every string null, horizontal, and the default envelope window: 110 by
    // 40 mm, 30 mm above the lower edge, 100 mm from the left edge, 3 mm corner radius.
    CALabelFormat() = default;

    documentType labelType() const { return _labelType; }
    void setLabelType(documentType type) { _labelType = type; }
    // The label's own description (the resources' "LabelDescription").
    QString description() const { return _description; }
    void setDescription(const QString &s) { _description = s; }
    QString backgroundFile() const { return _backgroundFile; }
    void setBackgroundFile(const QString &s) { _backgroundFile = s; }

    float leftMargin() const { return _leftMargin; }
    void setLeftMargin(float v) { _leftMargin = v; }
    float topMargin() const { return _topMargin; }
    void setTopMargin(float v) { _topMargin = v; }
    float width() const { return _width; }
    void setWidth(float v) { _width = v; }
    float height() const { return _height; }
    void setHeight(float v) { _height = v; }
    float cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(float v) { _cornerRadius = v; }

    // Grid of labels on the sheet; 0 and 0 mean one piece per page.
    int getColumns() const { return _Columns; }
    void setColumns(int v) { _Columns = v; }
    int getRows() const { return _Rows; }
    void setRows(int v) { _Rows = v; }
    float getHSpace() const { return _HSpace; }
    void setHSpace(float v) { _HSpace = v; }
    float getVSpace() const { return _VSpace; }
    void setVSpace(float v) { _VSpace = v; }

    bool isHorizontal() const { return _bHorizontal; }
    void setHorizontal(bool v) { _bHorizontal = v; }
    bool isEllipse() const { return _bEllipse; }
    void setEllipse(bool v) { _bEllipse = v; }

    // The size-group name: the held one, else computed from the size and held from then on
    // (a size without a group answers null and is asked again next time).
    QString getSizeGroup();
    void setSizeGroup(const QString &name);

    bool hasWindow() const { return _hasWindow; }
    void setHasWindow(bool v) { _hasWindow = v; }
    float getWinWidth() const { return _winWidth; }
    void setWinWidth(float v) { _winWidth = v; }
    float getWinHeight() const { return _winHeight; }
    void setWinHeight(float v) { _winHeight = v; }
    float getWinBottomOffset() const { return _winBottomOffset; }
    void setWinBottomOffset(float v) { _winBottomOffset = v; }
    float getWinLeftOffset() const { return _winLeftOffset; }
    void setWinLeftOffset(float v) { _winLeftOffset = v; }
    float getWinCornerRadius() const { return _winCornerRadius; }
    void setWinCornerRadius(float v) { _winCornerRadius = v; }

    FoldLineList getFoldLines() const { return _foldLines; }
    void setFoldLines(const FoldLineList &lines) { _foldLines = lines; }
    // Replace the fold lines by the transformed ones (FoldLines.h) for this label's type.
    void rotateFoldLines();
    void calculateNewFoldLinesWidth(float delta);
    void calculateNewFoldLinesHeigth(float delta);

private:
    documentType _labelType = 0;
    QString _description;
    QString _backgroundFile;
    float _leftMargin = 0.0f;
    float _topMargin = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    float _cornerRadius = 0.0f;
    int _Columns = 0;
    int _Rows = 0;
    float _HSpace = 0.0f;
    float _VSpace = 0.0f;
    bool _bHorizontal = true;
    bool _bEllipse = false;
    QString _sizeGroup;
    bool _hasWindow = false;
    float _winWidth = 311.81103515625f;
    float _winHeight = 113.38582611083984f;
    float _winBottomOffset = 85.03936767578125f;
    float _winLeftOffset = 283.4645690917969f;
    float _winCornerRadius = 8.503936767578125f;
    FoldLineList _foldLines;
};

} // namespace lw
