/*
 * Keeps one dialog with the guidelines page and moves it to whichever window asks for it. run
 * takes the dialog from shared, parents it and hands it to ModalPresenter; closeWindow hides it
 * and rewinds the text.
 */
#include "CAGuidelinesController.h"

#include "InfoPages.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lw {

CAGuidelinesController &CAGuidelinesController::shared()
{
    // The sheet belongs to the window it was last shown on and goes with it.
    static QPointer<CAGuidelinesController> controller;
    // QPointer turns null when a parent window deletes the sheet, so the next call builds a new
    // one instead of using a dead pointer.
    if (!controller) {
        controller = new CAGuidelinesController;
    }
    return *controller;
}

CAGuidelinesController::CAGuidelinesController() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("PostalGuidelines"));
    setWindowTitle(Strings::vm(QStringLiteral("Postal Guidelines")));
    auto *layout = new QVBoxLayout(this);
    m_textView = new QTextBrowser;
    m_textView->setObjectName(QStringLiteral("guidelinesText"));
    m_textView->setOpenExternalLinks(true);
    m_textView->setSource(InfoPages::pageUrl(QStringLiteral("PostalGuidelines.html")));
    layout->addWidget(m_textView);
    auto *buttons = new QDialogButtonBox;
    QPushButton *close = buttons->addButton(Strings::cc(QStringLiteral("Close")),
                                            QDialogButtonBox::AcceptRole);
    connect(close, &QPushButton::clicked, this, &CAGuidelinesController::closeWindow);
    layout->addWidget(buttons);
    WindowFrame::resizeWithinScreen(*this, QSize(620, 560));
}

void CAGuidelinesController::run(QWidget *window)
{
    CAGuidelinesController &sheet = shared();
    // A sheet already on show stays with its present window; re-parenting would hide it.
    if (sheet.isVisible()) {
        sheet.raise();
        return;
    }
    // The flags are passed along because setParent with the parent alone would turn the dialog
    // into an embedded child widget.
    sheet.setParent(window, sheet.windowFlags());
    sheet.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    ModalPresenter::current().presentSheet(&sheet, [](int) {});
}

void CAGuidelinesController::closeWindow()
{
    accept();
    m_textView->verticalScrollBar()->setValue(0);
    // A fresh cursor stands at position 0 and has no selection, so marked text is dropped as well.
    QTextCursor start(m_textView->document());
    m_textView->setTextCursor(start);
}

} // namespace lw
