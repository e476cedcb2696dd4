#pragma once
// ObjectCommands: the window's primitive edits of design objects and the commands on them.
// Inserting and deleting one object are each undoable and put the object back at the same
// z position (the document keeps a deleted object for the undo); delete: removes the selection;
// new texts, fields, counters, text boxes and barcodes appear in the middle of the visible
// canvas; basic shapes are replaced or inserted from a shape name. Selecting registers no undo.
//
// Every other command that adds or removes objects (paste, drop, pictures, tools) goes through
// insertObject and deleteObject, so that undo and the z order behave alike everywhere. Steps
// are named "Create" and "Delete" only while the enclosing command has not named them.
// It fills the main menu's Insert > Barcode submenu, and lays the text boxes out again when
// "FTMaybeChangeTextWrapping" arrives for its window. Reached through
// `window.commandSet<ObjectCommands>()`. Main thread only.

#include "WindowCommandSet.h"

#include <QRectF>
#include <QSizeF>
#include <QVariantList>

#include <vector>

namespace lw {

class CFTComponent;

// Where an object lies: a page or master-page index, the layer and the kind of side.
struct ObjectPlace {
    int side = 0;
    bool background = false;
    bool master = false;
    friend bool operator==(const ObjectPlace &, const ObjectPlace &) = default;
};

class ObjectCommands : public WindowCommandSet
{
public:
    explicit ObjectCommands(CCMainWindowController &window);
    ~ObjectCommands() override;

    // "delete:", "insertTextField:", "insertDataField:", "insertCounter:", "insertTextExtBox:",
    // "insertVerticalTextExt:", "insertBarcode:" (the item's represented object is the barcode
    // type number), "replaceBasicShapeWithMenu:", "replaceBasicShape:", "insertCircleText:".
    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The side and layer being edited.
    ObjectPlace currentPlace() const;

    // Inserts at the place, directly behind `behind` when that lies there, else in front of
    // everything; with `selectOnly` the object becomes the only selected one, else it ends
    // unselected. The document owns the object afterwards. False when the place does not
    // exist: nothing happened and the object is still the caller's.
    bool insertObject(CFTComponent *object, const ObjectPlace &place, bool selectOnly,
                      CFTComponent *behind);
    // At the current place.
    bool insertObject(CFTComponent *object, bool selectOnly = true, CFTComponent *behind = nullptr);
    // Removes the object from the place; undo puts it back directly behind the object that
    // was in front of it, unselected. False (nothing registered) when it does not lie there.
    bool deleteObject(CFTComponent *object, const ObjectPlace &place);
    bool deleteObject(CFTComponent *object);
    // Deletes the selected objects in selection order; nothing for an empty selection.
    void deleteSelection();
    // Moves every selected object (groups as a whole), each an undoable "Move".
    void moveSelectedBy(double dx, double dy);

    // Selection (no undo); each redraws the object.
    void select(CFTComponent *object);
    void selectOnly(CFTComponent *object);
    void deselect(CFTComponent *object);
    bool isSelected(const CFTComponent *object) const;
    void selectAll();
    void deselectAll();
    // Ends in-place text editing of every object of the current list.
    void endAnyEditing();

    // New objects centred in the visible canvas, inserted as one step "Create". Null when
    // nothing was inserted (no document, or a barcode type outside the table).
    CFTComponent *insertTextField();
    CFTComponent *insertDataField();
    CFTComponent *insertCounter();
    // A 100 by 50 point text box that starts in-place editing.
    CFTComponent *insertTextExtBox(bool verticalForms);
    // A circular text with its sample text in the visible part of the canvas; its sheet opens.
    CFTComponent *insertCircleText();
    CFTComponent *insertBarcode(int barcodeType);
    // Gives the selected objects that take a shape the named shape ("Replace"); when none
    // took it, inserts a new basic shape centred on the side ("Insert"). Nothing for no name.
    void replaceBasicShapeWithName(const QString &name);
    // The default size of a new basic shape of the type on the current side.
    QSizeF prepareShapeSize(int shapeType) const;

    // The general barcode types in menu order, as {"id": type number, "lname": title}.
    static QVariantList barcodeTypes();

    // The visible part of the canvas in page points; empty before the canvas has a geometry.
    QRectF visiblePageRect() const;
    // `frame` of a new object, moved down and to the right in steps until no object of the
    // current list has its origin there: a new object exactly over an earlier one would hide
    // it and look like one object.
    QRectF clearOfEarlierOrigins(QRectF frame) const;
    // Lays the text boxes of the current list out again (text flowing around moved objects).
    void relayoutTextWrapping();

private:
    // Centres the object in the visible canvas and inserts it; deletes it when that fails.
    CFTComponent *insertCentred(CFTComponent *object);
    void objectsChanged(CFTComponent *object);
};

} // namespace lw
