/*
 * Joins the layout sheet's LayoutEditorPane interface to a LayoutEditorController: calls are
 * handed down to the controller, and its two signals come back as the sheet's callbacks.
 */
#include "LayoutEditorPanes.h"

#include "LayoutEditorController.h"

#include <QLineEdit>
#include <QWidget>

namespace lw {

namespace {

class ControllerPane : public LayoutEditorPane
{
public:
    explicit ControllerPane(std::unique_ptr<LayoutEditorController> controller)
        : m_controller(std::move(controller))
    {
        // The callbacks are looked up when a signal comes, so the sheet may set them after the
        // pane is made. With the controller as context object, the lambdas go when it does.
        QObject::connect(m_controller.get(), &LayoutEditorController::editorOK, m_controller.get(),
                         [this](bool createNew) {
                             if (onOK) {
                                 onOK(createNew);
                             }
                         });
        QObject::connect(m_controller.get(), &LayoutEditorController::editorCancel,
                         m_controller.get(), [this] {
                             if (onCancel) {
                                 onCancel();
                             }
                         });
    }

    QWidget *view() override { return m_controller->view(); }
    void setFormat(std::shared_ptr<CATemplateFormat> layout, bool createNew) override
    {
        // A null layout leaves the editor's state as it was, yet the focus still moves to the
        // name.
        if (layout) {
            m_controller->setFormat(*layout, createNew);
        }
        // The keys go to the editor shown in the chooser's place (Escape there goes back).
        if (auto *name = m_controller->view()->findChild<QLineEdit *>(QStringLiteral("name"))) {
            name->setFocus(Qt::OtherFocusReason);
        }
    }
    // Returns the controller's own copy, not the object passed to setFormat.
    std::shared_ptr<CATemplateFormat> getFormat() const override
    {
        return m_controller->getFormat();
    }

private:
    std::unique_ptr<LayoutEditorController> m_controller;
};

} // namespace

std::unique_ptr<LayoutEditorPane> makeLayoutEditorPane(documentType type)
{
    std::unique_ptr<LayoutEditorController> editor =
        LayoutEditorController::editorForDocumentType(type);
    return editor ? std::make_unique<ControllerPane>(std::move(editor)) : nullptr;
}

} // namespace lw
