#pragma once
// The pane in which the user makes or changes a custom label, card or postcard layout: name,
// paper, unit, label size and corner radius, the grid with its margins and gaps, automatic
// placement of the grid on the paper, and (for cards) the paper as the card itself. It edits a
// copy of a layout and draws a live preview of the sheet (LayoutPreview).
//
// Field tags: 4 name, 6 and 7 label width and height, 8 corner radius, 10 and 11 columns and
// rows, 12 and 13 top and left margin, 14 and 15 horizontal and vertical gap, 16 and 17 the
// paper's width and height (editable for the paper "Other" only). A new label size lowers the
// corner radius to half the smaller side and moves the fold lines; with automatic placement on,
// the grid fields are filled (as many labels as fit, centred, no gaps) and disabled.

#include "LayoutEditorController.h"
#include "LayoutEditorRules.h"

#include <QSize>

class QCheckBox;
class QComboBox;
class QLabel;

namespace lw {

class CLabelEditorController : public LayoutEditorController
{
    Q_OBJECT
public:
    explicit CLabelEditorController(QObject *parent = nullptr);
    ~CLabelEditorController() override;

    void setFormat(const CATemplateFormat &layout, bool contextInfo) override;
    bool saveChanges() override;
    void textField(QLineEdit *field) override;
    void updateControls() override;
    void updatePreview() override;

    // The check box "Make page size same as card size" (shown for cards and postcards only):
    // on sets the grid and margins to 0, off restores those remembered before.
    void paperSizeAsCardSize(bool on);
    // The paper pop-up chose the item at `index` ("Other" keeps the former paper's size).
    void pageSize(int index);
    // Fills the grid fields from the automatic placement while its check box is on.
    void placeAuto();
    void setImageSize();
    // One item per named paper size except the label roll, then "Other"; each item's data is
    // the paper identifier.
    void fillPaperSizePopUp();

    QComboBox *paperPopUp() const { return _pageSize; }
    QCheckBox *autoCheckBox() const { return _auto; }
    QCheckBox *cardCheckBox() const { return _paperSizeAsCardSize; }

private:
    bool paperIsOther() const;
    void buildPane();

    QComboBox *_pageSize = nullptr;
    QLineEdit *_paperWidthField = nullptr;
    QLineEdit *_paperHeightField = nullptr;
    QLineEdit *_width = nullptr;
    QLineEdit *_height = nullptr;
    QLineEdit *_cornerRadius = nullptr;
    QCheckBox *_paperSizeAsCardSize = nullptr;
    QCheckBox *_auto = nullptr;
    QLineEdit *_columns = nullptr;
    QLineEdit *_rows = nullptr;
    QLineEdit *_topMargin = nullptr;
    QLineEdit *_leftMargin = nullptr;
    QLineEdit *_horSpace = nullptr;
    QLineEdit *_vertSpace = nullptr;
    QLabel *_labelSize = nullptr;
    QLabel *_labelPaperWidthField = nullptr;
    QLabel *_labelPaperHeightField = nullptr;
    double _oldRowsNumber = 1;
    double _oldColumnsNumber = 1;
    double _oldLeftOffset = 0;
    double _oldTopOffset = 0;
    // The grid of the layout as the edit began: a product that already runs a little off its
    // paper is taken back no worse than it came.
    GridFit _startFit;
    QSize _imageSize;
};

} // namespace lw
