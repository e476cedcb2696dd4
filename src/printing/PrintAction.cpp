#include "PrintAction.h"

#include "CADocument.h"
#include "CAPrintListArray.h"
#include "TemporaryPrintList.h"

namespace lw {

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
    int answer = kPrintMultipleOK;
    const bool skipSheet = lists.count() > 0 && !request.fromDocument;
    if (!skipSheet) {
        answer = services.runPrintMultiple ? services.runPrintMultiple() : kPrintMultipleCancel;
    }
    if (skipSheet || answer == kPrintMultipleOK) {
        if (lists.count() > 0) {
            if (lists.currentPrintListIndex() == -1) {
                lists.setCurrentPrintListIndex(0);
            }
            document.setPrintListName(lists.getPrintListNameAt(
                std::min(lists.currentPrintListIndex(), lists.count() - 1)));
        }
    }
    print(lists.count() > 0);
}

} // namespace lw
