#pragma once
// CADocumentController: the open documents of the process and the main one (the document of
// the front window), making new documents by menu tag, and the Services entries that make or
// fill a document from selected text. The windows, the assistant and the service dialog belong
// to the user-interface layer, which installs them as handlers; without them a document is
// made and kept but nothing is shown. Main thread only.

#include "AddressRecognizer.h"
#include "CCDocumentController.h"
#include "FTModelTypes.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lw {

class CADocument;

class CADocumentController : public CCDocumentController
{
public:
    // What a Services request asks for: 0 the assistant, 1 a label, 2 an envelope document.
    enum ServiceKind { ServiceAssistant = 0, ServiceLabel = 1, ServiceEnvelope = 2 };

    // Makes the windows of a new document and shows them.
    using WindowHandler = std::function<void(CADocument *)>;
    // Shows the service dialog on a document with the recognised address fields.
    using ServiceDialogHandler = std::function<void(CADocument *, const AddressRecord &)>;
    // Shows the new-document assistant with the recognised address fields.
    using AssistantHandler = std::function<void(const AddressRecord &)>;
    // Refreshes the objects of an open document after a global setting changed.
    using ViewValidator = std::function<void(CADocument *)>;

    CADocumentController();
    ~CADocumentController() override;
    CADocumentController(const CADocumentController &) = delete;
    CADocumentController &operator=(const CADocumentController &) = delete;

    static CADocumentController &sharedDocumentController();

    // The open documents, oldest first.
    QList<CADocument *> documents() const;
    // Keeps the document (it becomes the main one) and answers it; null for none.
    CADocument *addDocument(std::unique_ptr<CADocument> document);
    // Closes the document; the main document is then the most recent one left.
    void removeDocument(CADocument *document);
    void removeAllDocuments();
    CADocument *mainDocument() const { return m_main; }
    // Nothing for a document that is not open.
    void setMainDocument(CADocument *document);

    // The type a "New" menu item's tag asks for: 1 envelope, 2 postcard, else labels.
    static documentType documentTypeForTag(int tag);
    // A new document of the tag's type, added, its windows shown.
    CADocument *newDocument(int tag);

    // A Services request with the selected text; false when no address was recognised or the
    // kind is unknown.
    bool fillDocumentWithService(const QString &text, int kind);

    // Every open document gets the view validator.
    void validateDocumentsView();

    void setWindowHandler(WindowHandler handler) { m_windowHandler = std::move(handler); }
    void setServiceDialogHandler(ServiceDialogHandler handler)
    {
        m_serviceDialogHandler = std::move(handler);
    }
    void setAssistantHandler(AssistantHandler handler) { m_assistantHandler = std::move(handler); }
    void setViewValidator(ViewValidator validator) { m_viewValidator = std::move(validator); }

private:
    std::vector<std::unique_ptr<CADocument>> m_documents;
    CADocument *m_main = nullptr;
    WindowHandler m_windowHandler;
    ServiceDialogHandler m_serviceDialogHandler;
    AssistantHandler m_assistantHandler;
    ViewValidator m_viewValidator;
};

} // namespace lw
