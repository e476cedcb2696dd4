#include "CASheetController.h"

#include "CADocument.h"
#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"
#include "LayoutEditorPanes.h"
#include "ModalPresenter.h"
#include "WindowFrame.h"

#include <QDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lw {

namespace {

CASheetController::EditorFactory &editorFactory()
{
    static CASheetController::EditorFactory factory = &makeLayoutEditorPane;
    return factory;
}

} // namespace

std::unique_ptr<LayoutEditorPane> CASheetController::makeEditor(documentType type)
{
    return editorFactory()(type);
}

void CASheetController::setEditorFactory(EditorFactory factory)
{
    editorFactory() = factory ? std::move(factory) : EditorFactory(&makeLayoutEditorPane);
}

CASheetController *CASheetController::create(CADocument *document, QWidget *documentWindow)
{
    const documentType type = document && document->ftDocument()
                                  ? document->ftDocument()->getDocumentType()
                                  : documentTypeUnknown;
    if (type != documentTypeLabel && type != documentTypeEnvelope && type != documentTypePostcard) {
        qWarning("Error loading layout properties dialog");
        return nullptr;
    }
    auto *window = new QDialog(documentWindow);
    window->setObjectName(type == documentTypeLabel      ? QStringLiteral("LabelProps")
                          : type == documentTypeEnvelope ? QStringLiteral("EnvelopeProps")
                                                         : QStringLiteral("PostcardProps"));
    window->setWindowModality(Qt::WindowModal);
    std::unique_ptr<LayoutEditorPane> editor = editorFactory()(type);
    auto *sheet = new CASheetController(window, std::move(editor));
    sheet->setupFromDocument(document);
    return sheet;
}

CASheetController::CASheetController(QDialog *window, std::unique_ptr<LayoutEditorPane> editor)
    : m_window(window), m_editor(std::move(editor))
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(window);
    layout->addWidget(m_stack);
    m_stack->addWidget(this);
    setDialogButtonsVisible(true);
    if (m_editor && m_editor->view()) {
        m_stack->addWidget(m_editor->view());
        m_editor->onOK = [this](bool createNew) { editorOK(createNew); };
        m_editor->onCancel = [this] { editorCancel(); };
    }
    // A double click on a row chooses it, as OK does.
    connect(this, &CALayoutController::layoutActivated, this, &CALayoutController::btnOK);
    // Escape or the window's close button cancel like the Cancel button.
    connect(window, &QDialog::rejected, this, [this] {
        if (m_window->result() == QDialog::Rejected && !m_closing) {
            btnCancel();
        }
    });
    WindowFrame::resizeWithinScreen(*window, sizeHint().expandedTo(QSize(720, 480)));
}

CASheetController::~CASheetController() = default;

void CASheetController::setupFromDocument(CADocument *document)
{
    CALayoutControllerWithPreview::setupFromDocument(document);
    setLayoutMode(-2);
}

void CASheetController::open()
{
    selectPopups();
    ModalPresenter::current().presentSheet(m_window, [](int) {});
    // Typing goes to the search field, not to the first pop-up.
    searchField()->setFocus(Qt::OtherFocusReason);
    searchField()->selectAll();
}

bool CASheetController::isEditorShown() const
{
    return m_editor && m_stack->currentWidget() == m_editor->view();
}

void CASheetController::showPage(QWidget *page, bool resize)
{
    const bool changes = m_stack->currentWidget() != page;
    const QRect frame = m_window->geometry();
    if (changes && page != this) {
        m_chooserSize = frame.size(); // the chooser comes back at this size
    }
    m_stack->setCurrentWidget(page);
    if (!resize || !changes) {
        return;
    }
    // The window takes the page's size keeping its top edge and horizontal centre.
    const QSize size = page == this && m_chooserSize.isValid()
                           ? m_chooserSize
                           : page->sizeHint().expandedTo(page->minimumSizeHint());
    m_window->setGeometry(frame.x() + (frame.width() - size.width()) / 2, frame.y(), size.width(),
                          size.height());
}

void CASheetController::setLayoutMode(int mode)
{
    showPage(this, mode != -2);
    if (mode >= 0 && mode <= 2) {
        chooser().setCurrentTab(LayoutChooser::Tab(mode));
    }
}

void CASheetController::startEditor(std::shared_ptr<CATemplateFormat> layout, bool createNew)
{
    if (!m_editor || !m_editor->view()) {
        CALayoutControllerWithPreview::startEditor(std::move(layout), createNew);
        return;
    }
    showPage(m_editor->view(), true);
    m_editor->setFormat(std::move(layout), createNew);
}

void CASheetController::editorOK(bool createNew)
{
    if (m_editor) {
        if (const auto edited = m_editor->getFormat()) {
            chooser().addLayout(*edited, createNew);
        }
    }
    setLayoutMode(1);
}

void CASheetController::editorCancel()
{
    setLayoutMode(-1);
}

void CASheetController::layoutOK()
{
    setPopups();
    close(1);
}

void CASheetController::layoutCancel()
{
    close(0);
}

void CASheetController::close(int returnCode)
{
    m_closing = true;
    m_window->done(returnCode);
    m_closing = false;
    // The keys go back to the document window (Undo right after Change Layout).
    if (QWidget *documentWindow = m_window->parentWidget()) {
        documentWindow->activateWindow();
    }
}

} // namespace lw
