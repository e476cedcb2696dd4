/*
 * Owns the open documents in the order they were added and tracks which one is main. New
 * documents, from a menu tag or a service request, go through addDocument, which makes them main
 * before the window handler sees them. A service request first has its text parsed into address
 * fields, then goes to the assistant or to a reused or new document. Raw pointers handed out stay
 * valid only until their document is removed.
 */
#include "CADocumentController.h"

#include "CADocument.h"

#include <algorithm>

namespace lw {

namespace {

// One field with something other than white space is enough; a record of blanks counts as no
// address.
bool recognised(const AddressRecord &record)
{
    return std::any_of(record.cbegin(), record.cend(),
                       [](const QString &value) { return !value.trimmed().isEmpty(); });
}

} // namespace

CADocumentController::CADocumentController() = default;

CADocumentController::~CADocumentController() = default;

CADocumentController &CADocumentController::sharedDocumentController()
{
    static CADocumentController controller;
    return controller;
}

QList<CADocument *> CADocumentController::documents() const
{
    QList<CADocument *> list;
    for (const std::unique_ptr<CADocument> &document : m_documents) {
        list.append(document.get());
    }
    return list;
}

CADocument *CADocumentController::addDocument(std::unique_ptr<CADocument> document)
{
    if (!document) {
        return nullptr;
    }
    m_documents.push_back(std::move(document));
    m_main = m_documents.back().get();
    return m_main;
}

void CADocumentController::removeDocument(CADocument *document)
{
    const auto found = std::find_if(
        m_documents.begin(), m_documents.end(),
        [document](const std::unique_ptr<CADocument> &d) { return d.get() == document; });
    if (found == m_documents.end()) {
        return;
    }
    // Take it out of the list before it is destroyed, so nothing finds it half gone.
    std::unique_ptr<CADocument> closing = std::move(*found);
    // The move left a null slot, which erase drops; the document itself is destroyed on return,
    // after m_main has stopped pointing at it.
    m_documents.erase(found);
    if (m_main == document) {
        m_main = m_documents.empty() ? nullptr : m_documents.back().get();
    }
}

void CADocumentController::removeAllDocuments()
{
    m_main = nullptr;
    std::vector<std::unique_ptr<CADocument>> closing = std::move(m_documents);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
    // documents are destroyed on return.
    m_documents.clear();
}

void CADocumentController::setMainDocument(CADocument *document)
{
    // Null is never in the list, so this cannot clear the main document.
    if (documents().contains(document)) {
        m_main = document;
    }
}

// Tags have their own numbering: 2 is a postcard here, but an envelope as a service kind.
documentType CADocumentController::documentTypeForTag(int tag)
{
    switch (tag) {
    case 1:
        return documentTypeEnvelope;
    case 2:
        return documentTypePostcard;
    default:
        return documentTypeLabel;
    }
}

CADocument *CADocumentController::newDocument(int tag)
{
    CADocument *document = addDocument(std::make_unique<CADocument>(documentTypeForTag(tag)));
    if (document && m_windowHandler) {
        m_windowHandler(document);
    }
    return document;
}

bool CADocumentController::fillDocumentWithService(const QString &text, int kind)
{
    const AddressRecord fields = AddressRecognizer::parseServiceText(text);
    if (!recognised(fields)) {
        return false;
    }
    if (kind == ServiceAssistant) {
        if (m_assistantHandler) {
            m_assistantHandler(fields);
        }
        return true;
    }
    if (kind != ServiceLabel && kind != ServiceEnvelope) {
        return false;
    }
    const documentType type = kind == ServiceLabel ? documentTypeLabel : documentTypeEnvelope;
    CADocument *target = nullptr;
    if (!m_documents.empty()) {
        // The most recent document serves when it is saved or still untouched.
        CADocument *last = m_documents.back().get();
        // A document with a file path qualifies even with unsaved edits. An edited label document
        // without a path is passed over, so a label request then makes a new one.
        if ((!last->filePath().isEmpty() || !last->isDocumentEdited()) &&
            last->documentType() == std::optional<int>(type)) {
            target = last;
        }
    }
    if (!target) {
        target = addDocument(std::make_unique<CADocument>(type));
        if (m_windowHandler) {
            m_windowHandler(target);
        }
    }
    if (m_serviceDialogHandler) {
        m_serviceDialogHandler(target, fields);
    }
    return true;
}

void CADocumentController::validateDocumentsView()
{
    if (!m_viewValidator) {
        return;
    }
    // The loop runs over a copied list, so the validator may add documents but must not close one
    // still to be visited.
    for (CADocument *document : documents()) {
        m_viewValidator(document);
    }
}

} // namespace lw
