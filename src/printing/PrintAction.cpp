#include "PrintAction.h"

#include "CADocument.h"
#include "CAPrintListArray.h"
#include "TemporaryPrintList.h"

namespace lw {

namespace {

// The current print list (the first when none is current) named in the document, then the
// print sheet, with the print list while there is one.
void printWithLists(CAPrintListArray &lists, CADocument &document,
                    const std::function<void(bool, bool, bool)> &show)
{
    if (lists.count() > 0) {
        if (lists.currentPrintListIndex() == -1) {
            lists.setCurrentPrintListIndex(0);
        }
        document.setPrintListName(lists.getPrintListNameAt(
            std::min(lists.currentPrintListIndex(), lists.count() - 1)));
    }
    if (show) {
        show(true, lists.count() > 0, false);
    }
}

} // namespace

void PrintAction::openPrintMultipleDialog(CADocument &document, const Request &request,
                                          const Services &services)
{
    auto print = [&services](bool usePrintList) {
        if (services.printShowingPrintPanel) {
            services.printShowingPrintPanel(true, usePrintList, false);
        }
    };
    const bool plain = !request.fromDocument && request.tag != kMergePrintingTag;
    const bool several = services.multipleContactsSelected && services.multipleContactsSelected();
    if (plain && !several) {
        print(false);
        return;
    }
    CAPrintListArray &lists =
        services.printLists ? *services.printLists : CAPrintListArray::getShared();
    if (plain && several && services.selectedPeople) {
        if (const std::optional<QList<Person>> people = services.selectedPeople()) {
            TemporaryPrintList::make(lists, *people);
        }
    }
    if (lists.count() > 0 && !request.fromDocument) {
        printWithLists(lists, document, services.printShowingPrintPanel);
        return;
    }
    if (!services.runPrintMultiple) {
        return; // no window to ask: as if cancelled
    }
    // The window may answer later: the answer keeps what it needs by value.
    CAPrintListArray *listsPointer = &lists;
    CADocument *documentPointer = &document;
    services.runPrintMultiple(
        [listsPointer, documentPointer, show = services.printShowingPrintPanel](int answer) {
            // Cancel prints nothing.
            if (answer == kPrintMultipleOK) {
                printWithLists(*listsPointer, *documentPointer, show);
            }
        });
}

} // namespace lw
