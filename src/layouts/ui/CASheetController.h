#pragma once
// CASheetController: the layout chooser with preview run as a sheet on a document window
// ("Change Layout"). The same sheet window switches between the chooser and a layout editor
// (LayoutEditorPane: the label editor for labels and postcards, the envelope editor for
// envelopes); without an editor, new and edited custom layouts are stored at once. OK applies the
// chosen layout to the document as one undo step "Change Layout" and closes the sheet; Cancel
// closes it; both save the custom and recent layouts. The sheet is made once per document window
// and keeps its tables, selections and search text between openings. The dialog is a child of the
// document window and owns this controller. Main thread only.

#include "CALayoutControllerWithPreview.h"
#include "LayoutEditorPane.h"

#include <functional>
#include <memory>

class QDialog;
class QStackedWidget;

namespace lw {

class CASheetController : public CALayoutControllerWithPreview
{
    Q_OBJECT
public:
    using EditorFactory = std::function<std::unique_ptr<LayoutEditorPane>(documentType type)>;
    // The editors of the sheets made from now on: by default makeLayoutEditorPane; null
    // restores it. A factory answering null leaves a sheet without an editor: new and edited
    // custom layouts are then stored at once.
    static void setEditorFactory(EditorFactory factory);
    // An editor of that document type from the factory in use (the assistant's choosers use
    // the sheets' editors too).
    static std::unique_ptr<LayoutEditorPane> makeEditor(documentType type);

    // A sheet for the document on `documentWindow`; null (with the message "Error loading
    // layout properties dialog") for a document that is not a label sheet, envelope or
    // postcard. The returned controller belongs to its window(), a child of documentWindow.
    static CASheetController *create(CADocument *document, QWidget *documentWindow);
    ~CASheetController() override;

    // Re-applies the stored pop-up choices and shows the sheet (window-modal, through the
    // ModalPresenter).
    void open();

    void setupFromDocument(CADocument *document) override;
    // -2 shows the chooser without resizing; -1 returns to the chooser keeping its tab;
    // 0, 1 and 2 return to it on the Predefined, Custom or Recently Used tab.
    void setLayoutMode(int mode);
    // From the editor's buttons.
    void editorOK(bool createNew);
    void editorCancel();
    void close(int returnCode);

    QDialog *window() const { return m_window; }
    QWidget *view() { return this; }
    LayoutEditorPane *editorController() const { return m_editor.get(); }
    bool isEditorShown() const;

protected:
    void startEditor(std::shared_ptr<CATemplateFormat> layout, bool createNew) override;
    void layoutOK() override;
    void layoutCancel() override;

private:
    CASheetController(QDialog *window, std::unique_ptr<LayoutEditorPane> editor);
    void showPage(QWidget *page, bool resize);

    QDialog *m_window = nullptr;
    QStackedWidget *m_stack = nullptr;
    std::unique_ptr<LayoutEditorPane> m_editor;
    bool m_closing = false;
    QSize m_chooserSize;
};

} // namespace lw
