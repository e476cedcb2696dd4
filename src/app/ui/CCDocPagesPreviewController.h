#pragma once
// CCDocPagesPreviewController: makes the two navigator views of a document window (the page
// navigator and the master-page navigator) and hands them the window; detaching (null) or
// destroying the controller first lets both views go of the window. The views belong to the
// widget they are put in (the window's navigator panel). Main thread only.

#include "CCDocMasterPagePreviewView.h"
#include "CCDocPagesPreviewView.h"

#include <QObject>
#include <QPointer>

namespace lw {

class ActionRouter;

class CCDocPagesPreviewController : public QObject
{
    Q_OBJECT
public:
    explicit CCDocPagesPreviewController(QObject *parent = nullptr);
    ~CCDocPagesPreviewController() override;

    CCDocPagesPreviewView *documentPreviewView() const { return m_documentPreviewView; }
    CCDocMasterPagePreviewView *masterPagePreviewView() const { return m_masterPagePreviewView; }
    // Both views follow this window (null: none).
    void setHost(PageNavigatorHost *host, ActionRouter *router);

private:
    QPointer<CCDocPagesPreviewView> m_documentPreviewView;
    QPointer<CCDocMasterPagePreviewView> m_masterPagePreviewView;
};

} // namespace lw
