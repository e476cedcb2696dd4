/*
 * Creates both navigator views without a parent, passes each host change on to them, and on
 * destruction deletes whichever view no widget has adopted.
 */
#include "CCDocPagesPreviewController.h"

#include "CCDocMasterPagePreviewView.h"
#include "CCDocPagesPreviewView.h"

namespace lw {

CCDocPagesPreviewController::CCDocPagesPreviewController(QObject *parent)
    : QObject(parent)
    , m_documentPreviewView(new CCDocPagesPreviewView)
    , m_masterPagePreviewView(new CCDocMasterPagePreviewView)
{
}

CCDocPagesPreviewController::~CCDocPagesPreviewController()
{
    // Views that live on in a panel must drop the window before this object goes.
    setHost(nullptr, nullptr);
    // Views never put into a panel are still ours.
    for (QWidget *view : {static_cast<QWidget *>(m_documentPreviewView.data()),
                          static_cast<QWidget *>(m_masterPagePreviewView.data())}) {
        if (view && !view->parent()) {
            delete view;
        }
    }
}

void CCDocPagesPreviewController::setHost(PageNavigatorHost *host, ActionRouter *router)
{
    // Null once the panel has deleted its view.
    if (m_documentPreviewView) {
        m_documentPreviewView->setHost(host, router);
    }
    if (m_masterPagePreviewView) {
        m_masterPagePreviewView->setHost(host, router);
    }
}

} // namespace lw
