/*
 * Asks a callback before closing and turns close, activation and window-state events into signals;
 * a refused close emits nothing.
 */
#include "DocumentWindow.h"

#include <QCloseEvent>

namespace lw {

DocumentWindow::DocumentWindow(QWidget *parent)
    : QMainWindow(parent)
{
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void DocumentWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        emit activeChanged(isActiveWindow());
    } else if (event->type() == QEvent::WindowStateChange) {
        emit windowStateChanged();
    }
    // The base class still gets the event, whichever signal was sent.
    QMainWindow::changeEvent(event);
}

} // namespace lw
