#pragma once
// ObjectEditsBridge: the undoable insertion and deletion of single design objects that the
// clipboard, drop and picture commands build on, at a side and layer of the window's document.
// Undo puts an object back at the same z position; the document keeps a deleted object on its
// deferred-release list for that. One bridge per command set: its undo closures are taken out
// of the document's undo manager when the bridge goes. Steps are not named here; the command
// names them. Main thread only.

#include <QtGlobal>

namespace lw {

class CCMainWindowController;
class CFTComponent;

class ObjectEditsBridge
{
public:
    // Where an object lies: a page or master-page index, the layer and the kind of side.
    struct Place {
        int side = 0;
        bool background = false;
        bool master = false;
    };

    explicit ObjectEditsBridge(CCMainWindowController &window);
    ~ObjectEditsBridge();
    ObjectEditsBridge(const ObjectEditsBridge &) = delete;
    ObjectEditsBridge &operator=(const ObjectEditsBridge &) = delete;

    // The side and layer being edited.
    Place currentPlace() const;
    // Inserts at the place, directly behind `behind` when that lies there, else in front of
    // everything; with `selectOnly` the object becomes the only selected one. The document owns
    // the object afterwards. False when there is no such place: the object stays the caller's.
    bool insertObject(CFTComponent *object, const Place &place, bool selectOnly,
                      CFTComponent *behind = nullptr);
    bool insertObject(CFTComponent *object) { return insertObject(object, currentPlace(), true); }
    // Removes the object from the place (the document keeps it for undo); false when it does
    // not lie there.
    bool deleteObject(CFTComponent *object, const Place &place);
    bool deleteObject(CFTComponent *object) { return deleteObject(object, currentPlace()); }
    // Adds the object to the selection (no undo).
    void select(CFTComponent *object);

private:
    void registerRemoval(CFTComponent *object, const Place &place);
    void registerInsertion(CFTComponent *object, const Place &place, CFTComponent *above);
    void changed(CFTComponent *object);

    CCMainWindowController &m_window;
};

} // namespace lw
