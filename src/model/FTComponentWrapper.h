#pragma once
// FTComponentWrapper: what a design object needs of its user-interface wrapper (one wrapper per
// object, made and kept by the user interface): the key-value notices around changes of its
// geometry and editing state, and the window controller of the document that holds it, which
// is the object of the model's notifications. FTModelHooks hands the wrapper of an object out.

#include "FTKeyValueObserver.h"

namespace lw {

class FTComponentWrapper : public FTKeyValueObserver
{
public:
    // Identity of the window controller of the wrapped object's document (the sender of the
    // model's notifications); null when the object lies in no document with a window.
    virtual const void *documentWindowController() const = 0;
};

} // namespace lw
