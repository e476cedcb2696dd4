#include "FTDocumentTypes.h"

#include <array>

namespace lw {

namespace {

// Index = document type; 29 has no key.
constexpr std::array<const char *, documentTypeUnknown> kKeys = {
    "Label",
    "Envelope",
    "Letterhead",
    "MivoraDisc",
    "MivoraCover",
    "MivoraTrayInsert",
    "MivoraDoubleCover",
    "MivoraSlimCaseInsert",
    "MivoraSpine",
    "MivoraCore",
    "MivoraDVDCover",
    "MivoraDVDDoubleInsert",
    "MivoraDVDInsert",
    "MivoraDVDSlimCover",
    "MivoraBlu-RayCover",
    "MivoraBlu-RayBooklet",
    "MivoraBlu-RayInsert",
    "MivoraMiniDisc",
    "MivoraBusinessCard",
    "MivoraSJBooklet",
    "MivoraSJBoxInsideInsert",
    "MivoraSJBoxOutsideInsert",
    "MivoraDVDSJBoxBookletInsert",
    "MivoraDVDSJBoxInsideInsert",
    "MivoraDVDSJBoxOutsideInsert",
    "LightScribeFull",
    "LightScribeContent",
    "LightScribeTitle",
    "LabelFlashFull",
    nullptr,
    "MivoraVHSWrap",
    "MivoraVHSFace",
    "MivoraVHSSpine",
    "PappaVinylCD",
    "PappaSuperCD",
    "PappaPartialShort",
    "PappaPartialMedium",
    "PappaPartialLong",
    "PappaFullShort",
    "PappaFullLong",
    "CDDVDEnvelope",
    "MivoraCDMultipageBooklet",
    "MivoraDVDMultipageBooklet",
    "MivoraBluRayMultipageBooklet",
    "CustomElement",
    "Postcard",
    "Reserved1",
    "Reserved2",
};

} // namespace

QString documentSerializationKeyBydocumentType(documentType type)
{
    if (type < 0 || type >= documentTypeUnknown || !kKeys[static_cast<std::size_t>(type)]) {
        return {};
    }
    return QString::fromLatin1(kKeys[static_cast<std::size_t>(type)]);
}

documentType documentTypeBydocumentSerializationKey(const QString &key)
{
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] && key == QLatin1String(kKeys[i])) {
            return static_cast<documentType>(i);
        }
    }
    return documentTypeUnknown;
}

} // namespace lw
