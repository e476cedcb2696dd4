#pragma once
// PrintAction: what a document window's print command does before the print sheet opens. A
// plain Print with at most one contact selected opens the sheet at once. Several contacts
// selected become the trailing "Temporary Printlist", printed without the print-lists window.
// Merge Printing (tag 1) shows the print-lists window while no print list exists, else prints
// the current list; a request from the sheet's "Edit List" (the document) always shows it.
// Cancel in that window prints nothing.
// The windows and the catalog come in through Services. Main thread only.

#include "Person.h"

#include <QList>

#include <functional>
#include <optional>

namespace lw {

class CADocument;
class CAPrintListArray;

class PrintAction
{
public:
    static constexpr int kMergePrintingTag = 1;
    // The print-lists window's answers.
    static constexpr int kPrintMultipleOK = 2;
    static constexpr int kPrintMultipleCancel = 0;

    struct Request {
        bool fromDocument = false; // the sheet's "Edit List"
        int tag = 0;               // the menu or toolbar item's tag
    };

    struct Services {
        CAPrintListArray *printLists = nullptr; // null: the shared store
        // Several contacts are selected in the side catalog.
        std::function<bool()> multipleContactsSelected;
        // The selected contacts; nullopt without a contacts list to ask.
        std::function<std::optional<QList<Person>>()> selectedPeople;
        // Shows the print-lists window, which answers 2 (OK) or 0 (Cancel) through the
        // callback; without one, Cancel.
        std::function<void(std::function<void(int)>)> runPrintMultiple;
        // The print road: show panel, use the print list, custom person list.
        std::function<void(bool, bool, bool)> printShowingPrintPanel;
    };

    static void openPrintMultipleDialog(CADocument &document, const Request &request,
                                        const Services &services);
};

} // namespace lw
