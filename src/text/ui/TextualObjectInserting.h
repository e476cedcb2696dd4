#pragma once
// TextualObjectInserting: a view of the document window that takes a new text object made by
// an editor (the smart-field editor's new field): the canvas places and inserts it, a text
// view being edited inserts its text. The editor finds it as the window's focus widget.

class QObject;

namespace lw {

class CFTComponent;

class TextualObjectInserting
{
public:
    virtual ~TextualObjectInserting() = default;
    // True when the view took the object over (inserted, or dropped when the insertion
    // failed); false leaves it with the caller. `sender` is the editor that made it.
    virtual bool insertTextualObject(CFTComponent *object, QObject *sender) = 0;
};

} // namespace lw
