#pragma once
// The pane in which the user makes or changes a custom envelope layout: name, unit, envelope
// size and the address window (switched on and off, its size and its offsets from the lower
// and left edges). It edits a copy of a layout and draws a live preview (LayoutPreview).
//
// Field tags: 4 name, 6 and 7 envelope width and height, 10 and 11 window width and height,
// 12 and 13 window bottom and left offset. The window fields keep their values while the
// window is off and are stored all the same on OK.

#include "LayoutEditorController.h"

class QCheckBox;

namespace lw {

class CEnvelopeEditorController : public LayoutEditorController
{
    Q_OBJECT
public:
    explicit CEnvelopeEditorController(QObject *parent = nullptr);
    ~CEnvelopeEditorController() override;

    void setFormat(const CATemplateFormat &layout, bool contextInfo) override;
    bool saveChanges() override;
    void textField(QLineEdit *field) override;
    void updateControls() override;
    void updatePreview() override;

    // The check box "Enable Window": the window fields follow it, and so does the layout.
    void enableWindow(bool on);

    QCheckBox *windowCheckBox() const { return _enableWindow; }

private:
    void buildPane();

    QLineEdit *_width = nullptr;
    QLineEdit *_height = nullptr;
    QCheckBox *_enableWindow = nullptr;
    QLineEdit *_winWidth = nullptr;
    QLineEdit *_winHeight = nullptr;
    QLineEdit *_winBottomOffset = nullptr;
    QLineEdit *_winLeftOffset = nullptr;
};

} // namespace lw
