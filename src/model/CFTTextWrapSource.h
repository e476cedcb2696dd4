#pragma once
// CFTTextWrapSource: the document model's answer to a wrapping text container's question "which
// outlines must this line avoid". It belongs to one text frame (the owner, a design object) and
// finds the frame's core document (its own resolver, else the default one: by default the live
// document whose sides hold the frame); it answers the wrapping paths
// (CFTComponent::GetPathForTextWrap, owned by the objects) of the objects above the frame on
// the side that holds it (later in the same list; the whole foreground when the frame lies in
// the background), plus the document's own outlines (CFTCoreDoc::GetPathsForTextWrap), that
// meet the turned band and match the kind, never those of kind wrapTextNone nor the frame's own.
//
// A frame wires it once: container->setWrapSource(std::make_shared<CFTTextWrapSource>(frame)).
// Making one also installs, once per process, the reaction to "FTMaybeChangeTextWrapping": the
// layouts of all wrapping containers become stale and are made again at their next use.
// Main thread only.

#include "CFTComponent.h"
#include "FTModelTypes.h"
#include "TextWrapSource.h"

#include <functional>

namespace lw {

class CFTCoreDoc;

class CFTTextWrapSource : public TextWrapSource
{
public:
    // The core document holding the object, or null.
    using DocumentResolver = std::function<const CFTCoreDoc *(const CFTComponent *)>;

    // Without a resolver the default one is asked (see setDefaultDocumentResolver).
    explicit CFTTextWrapSource(const CFTComponent *owner, DocumentResolver resolver = {});

    const CFTComponent *owner() const { return m_owner; }
    void setOwner(const CFTComponent *owner) { m_owner = owner; }
    // The owner's core document (own resolver, else the default one); null for none.
    const CFTCoreDoc *coreDoc() const;

    // How frames find their document when they were given no resolver of their own. Unless one
    // is set, the live core document whose sides hold the object is searched for
    // (documentHolding); an object inside a group is found through no side and is not wrapped.
    // An empty resolver puts that search back.
    static void setDefaultDocumentResolver(DocumentResolver resolver);
    // The live core document one of whose sides (pages or master pages, either list) holds the
    // object; null for none.
    static const CFTCoreDoc *documentHolding(const CFTComponent *object);
    // Called by every core document when it is made and destroyed: the live documents.
    static void documentCreated(const CFTCoreDoc *document);
    static void documentDestroyed(const CFTCoreDoc *document);

    std::vector<CDDWrappingPath *> GetIntersectPathForRect(const QRectF &rect, QPointF offset,
                                                           QPointF centre, double angle,
                                                           const TextContainer *container,
                                                           textWrap kind) const override;

    // The query itself for a given document and frame; none for a null frame or one that no
    // side of the document holds. Band as in TextWrapSource.
    static std::vector<CDDWrappingPath *>
    GetIntersectPathForRect(const CFTCoreDoc &document, const CFTComponent *owner,
                            const QRectF &rect, QPointF offset, QPointF centre, double angle,
                            textWrap kind);

    // Installs the "FTMaybeChangeTextWrapping" reaction (once; later calls do nothing).
    static void observeTextWrapChanges();

private:
    const CFTComponent *m_owner = nullptr;
    DocumentResolver m_resolver;
};

} // namespace lw
