/*
 * Takes an object from a smart-field editor, sets its origin and text alignment from the editor's
 * chosen page position and the page and object sizes, then passes it to the canvas's insertion.
 */
#include "CADocView.h"

#include "CCSmartFieldEditor.h"
#include "CFTComponent.h"
#include "SmartFieldFormats.h"

namespace lw {

bool CADocView::insertTextualObject(CFTComponent *object, QObject *sender)
{
    const auto *editor = qobject_cast<const CCSmartFieldEditor *>(sender);
    if (!object || !editor || !m_coreView) {
        return false;
    }
    const SmartFieldPlacement place = SmartFieldFormats::placement(
        editor->positionFieldOnPage(), m_coreView->getDocumentSizeX(),
        m_coreView->getDocumentSizeY(), object->GetSizeX(), object->GetSizeY());
    object->SetOrigin(place.origin.x(), place.origin.y());
    // A negative alignment leaves the object's own unchanged.
    if (place.alignment >= 0) {
        object->SetAlignment(textAlignment(place.alignment));
    }
    // insertObject owns the object from here, also when it drops it.
    insertObject(object);
    return true;
}

} // namespace lw
