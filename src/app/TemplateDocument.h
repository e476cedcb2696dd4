#pragma once
// TemplateDocument: a new untitled document made from a template design, as the assistant's
// Choose makes it. The template is read like a document package; its layout becomes the stored
// layout equal to it (predefined, then custom, else the type's default), without an envelope
// window, and the pages keep their turn; the given sender (the default sender) becomes the
// document's sender, filling its return-address blocks. Also the rule of saving a document as
// a template. Headless.

#include "Person.h"

#include <QString>

#include <memory>
#include <optional>

namespace lw {

class CADocument;

class TemplateDocument
{
public:
    // Null with the reason in *error when the template cannot be read; the document has no
    // file path (a save asks for a place) and no undo steps.
    static std::unique_ptr<CADocument> create(const QString &templatePath,
                                              const std::optional<Person> &sender,
                                              QString *error = nullptr);

    // The path "Save as Template" writes for a chosen path: with the template extension, so
    // that "My Templates" lists it.
    static QString savePathFor(const QString &chosenPath);
};

} // namespace lw
