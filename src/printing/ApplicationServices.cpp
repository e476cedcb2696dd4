#include "ApplicationServices.h"

#include "FTModelTypes.h"
#include "AddressBlockHooks.h"
#include "AddressClasses.h"
#include "BarcodeClasses.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAddressFormatController.h"
#include "CASenderList.h"
#include "CDDPicture.h"
#include "CFTABarcode.h"
#include "SpellingSetup.h"
#include "StoredPerson.h"

namespace lw {

void ApplicationServices::install()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;

    // Documents name their objects' classes by number; the reading factory must know them all.
    registerAddressClasses();
    registerBarcodeClasses();

    const auto labelFor = [](textCategory category) {
        return CAEnvironment::sharedEnvironment().getLabelFromTextCategory(category);
    };
    CAddressFormatController::setSharedVocabulary(
        {[](const QString &key) { return CAEnvironment::getTextCategoryFromKey(key); },
         labelFor});
    AddressBlockHooks::setLabelProvider(labelFor);
    AddressBlockHooks::setUpdatePersonSwitch(
        [](bool on) { CAEnvironment::sharedEnvironment().setCanUpdatePerson(on); });

    CFTABarcode::setEnvironment({[] { return CAEnvironment::defaultCountry(); },
                                 [] {
                                     OneCodeSettings settings;
                                     settings.barcodeIdentifier =
                                         CAEnvironment::oneCodeBarcodeIdentifier();
                                     settings.serviceTypeIdentifier =
                                         CAEnvironment::oneCodeServiceTypeIdentifier();
                                     settings.mailerIdentifier =
                                         CAEnvironment::oneCodeMailerIdentifier();
                                     settings.serialNumber = CAEnvironment::oneCodeSerialNumber();
                                     settings.rememberLastSerialNumber =
                                         CAEnvironment::isOneCodeRememberLastSerialNumber();
                                     return settings;
                                 }});

    CADocument::setPersonServices({[] { return CASenderList::getDefaultPerson(); },
                                   [](const Person &person) {
                                       return StoredPerson::convertToStoringData(person);
                                   },
                                   [](const PropertyList &stored) {
                                       return StoredPerson::fromStoredData(stored);
                                   }});

    CDDPictureEnvironment pictures;
    pictures.tempPath = [] { return CCEnvironment::tempPath(); };
    pictures.clipArtPath = [] { return CCEnvironment::clipArtPath(); };
    pictures.bundleClipArtPath = [] { return CCEnvironment::bundleClipArtPath(); };
    pictures.maskPath = [] { return CCEnvironment::maskPath(); };
    pictures.vignettaPath = [] { return CCEnvironment::vignettaPath(); };
    pictures.tempFileGUID = [] { return CCEnvironment::tempFileGUID(); };
    CDDPicture::setEnvironment(pictures);

    installDefaultSpellChecking();
}

} // namespace lw
