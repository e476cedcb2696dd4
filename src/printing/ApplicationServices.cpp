#include "ApplicationServices.h"

#include "FTModelTypes.h"
#include "AddressBlockHooks.h"
#include "AddressClasses.h"
#include "BarcodeClasses.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAPreferencesController.h"
#include "CAddressFormatController.h"
#include "CASenderList.h"
#include "CDDPicture.h"
#include "CFTABarcode.h"
#include "SpellingSetup.h"
#include "StoredPerson.h"
#include "UserDefaults.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

namespace lw {

namespace {

OneCodeSettings readOneCodeSettings()
{
    OneCodeSettings settings;
    settings.barcodeIdentifier = CAEnvironment::oneCodeBarcodeIdentifier();
    settings.serviceTypeIdentifier = CAEnvironment::oneCodeServiceTypeIdentifier();
    settings.mailerIdentifier = CAEnvironment::oneCodeMailerIdentifier();
    settings.serialNumber = CAEnvironment::oneCodeSerialNumber();
    settings.rememberLastSerialNumber = CAEnvironment::isOneCodeRememberLastSerialNumber();
    return settings;
}

// A merge print asks for the Intelligent Mail settings several times per label; they only
// change through the user defaults, so they are read again after any change there (the stored
// serial number at the end of a run included) or when the shared settings object is replaced.
class OneCodeSettingsCache
{
public:
    OneCodeSettingsCache() = default;
    OneCodeSettingsCache(const OneCodeSettingsCache &) = delete;
    OneCodeSettingsCache &operator=(const OneCodeSettingsCache &) = delete;
    ~OneCodeSettingsCache()
    {
        // The shared settings may outlive this cache at exit.
        QObject::disconnect(m_changed);
        QObject::disconnect(m_destroyed);
    }

    OneCodeSettings settings()
    {
        UserDefaults &defaults = UserDefaults::shared();
        QMutexLocker lock(&m_mutex);
        if (m_watched != &defaults) {
            QObject::disconnect(m_changed);
            QObject::disconnect(m_destroyed);
            m_changed = QObject::connect(&defaults, &UserDefaults::changed, [this] { clear(); });
            m_destroyed = QObject::connect(&defaults, &QObject::destroyed, [this] {
                QMutexLocker lock(&m_mutex);
                m_watched = nullptr;
                m_valid = false;
            });
            m_watched = &defaults;
            m_valid = false;
        }
        if (!m_valid) {
            m_settings = readOneCodeSettings();
            m_valid = true;
        }
        return m_settings;
    }

private:
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_valid = false;
    }

    QRecursiveMutex m_mutex; // reading may store a missing setting's default
    const UserDefaults *m_watched = nullptr;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_destroyed;
    OneCodeSettings m_settings;
    bool m_valid = false;
};

} // namespace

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
                                     static OneCodeSettingsCache cache;
                                     return cache.settings();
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
    // The address code takes the linear-address choice of the run's preferences.
    CAPreferencesController::sharedPreferencesController();
}

} // namespace lw
