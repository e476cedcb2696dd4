#pragma once
// ApplicationServices: ties the layers together at start-up. The lower libraries reach the
// application through hooks (the reading factory's classes, the merge-field vocabulary of the
// address formats, the postal barcode's settings, the person services of documents, the
// picture folders, spelling); without them documents still read, but address blocks lose their name
// rows and documents their senders. Both the window and the command line call install() once,
// before the first document is read. Main thread only.

namespace lw {

class ApplicationServices
{
public:
    // Idempotent.
    static void install();
};

} // namespace lw
