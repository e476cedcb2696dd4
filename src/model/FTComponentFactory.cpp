#include "FTComponentFactory.h"

#include "CDDArchive.h"
#include "CFTBoxField.h"
#include "CFTCircleText.h"
#include "CFTComponent.h"
#include "CFTCounterField.h"
#include "CFTFileField.h"
#include "CFTFilledBasicShape.h"
#include "CFTGroup.h"
#include "CFTPicture.h"
#include "CFTTextExt.h"
#include "CFTApertureTitleField.h"
#include "CFTPhotosTitleField.h"
#include "CFTSmartField.h"
#include "CFTiPhotoTitleField.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

namespace lw {

namespace {

// The shape type a straight line of older documents becomes.
constexpr compType kOldLineShapeType = 38;

struct BuiltInClass {
    int classID;
    FTComponentFactory::Maker maker;
};

// The design-object classes of this library, one row per class as it arrives. Classes of the
// libraries above (address blocks 7, postal barcodes 8, barcodes 26) register themselves.
std::vector<BuiltInClass> builtInClasses()
{
    return {
        {kClassIDBoxField, [](CFTComponent *style) { return new CFTBoxField(style); }},
        {kClassIDCircleText, [](CFTComponent *style) { return new CFTCircleText(style); }},
        {kClassIDPicture, [](CFTComponent *) { return new CFTPicture(); }},
        {kClassIDCounterField, [](CFTComponent *style) { return new CFTCounterField(style); }},
        {kClassIDFileField, [](CFTComponent *style) { return new CFTFileField(style); }},
        {kClassIDSmartField, [](CFTComponent *style) { return new CFTSmartField(style); }},
        {kClassIDiPhotoTitleField,
         [](CFTComponent *style) { return new CFTiPhotoTitleField(style); }},
        {kClassIDApertureTitleField,
         [](CFTComponent *style) { return new CFTApertureTitleField(style); }},
        {kClassIDPhotosTitleField,
         [](CFTComponent *style) { return new CFTPhotosTitleField(style); }},
        {kClassIDFilledBasicShape,
         [](CFTComponent *style) { return new CFTFilledBasicShape(style); }},
        {kClassIDGroup, [](CFTComponent *) { return new CFTGroup({}); }},
        {kClassIDTextExt, [](CFTComponent *) { return new CFTTextExt(0.0, 0.0, 240.0, 180.0); }},
    };
}

FTComponentFactory::Maker builtInMaker(int classID)
{
    for (BuiltInClass &entry : builtInClasses()) {
        if (entry.classID == classID) {
            return std::move(entry.maker);
        }
    }
    return {};
}

// Class IDs that a maker may serve.
bool isReadableClassID(int classID)
{
    static constexpr std::array readable = {
        kClassIDBoxField,         kClassIDCircleText,       kClassIDPicture,
        kClassIDAddressPanel,     kClassIDPostalBarcode,    kClassIDAddressText,
        kClassIDCounterField,     kClassIDFileField,        kClassIDTextExt,
        kClassIDSmartField,       kClassIDFilledBasicShape, kClassIDGroup,
        kClassIDBarCode,          kClassIDiPhotoTitleField, kClassIDApertureTitleField,
        kClassIDPhotosTitleField,
    };
    return std::find(readable.begin(), readable.end(), classID) != readable.end();
}

std::map<int, FTComponentFactory::Maker> &registry()
{
    static std::map<int, FTComponentFactory::Maker> makers = [] {
        std::map<int, FTComponentFactory::Maker> table;
        for (BuiltInClass &entry : builtInClasses()) {
            if (isReadableClassID(entry.classID) && entry.maker) {
                table[entry.classID] = std::move(entry.maker);
            }
        }
        return table;
    }();
    return makers;
}

void logUnknownClassID(int classID)
{
    qWarning("Unknown nClassID (=%d)", classID);
}

} // namespace

bool FTComponentFactory::registerClass(int classID, Maker maker)
{
    if (!maker || !isReadableClassID(classID)) {
        return false;
    }
    registry()[classID] = std::move(maker);
    return true;
}

void FTComponentFactory::unregisterClass(int classID)
{
    if (Maker maker = builtInMaker(classID)) {
        registry()[classID] = std::move(maker);
    } else {
        registry().erase(classID);
    }
}

bool FTComponentFactory::isRegistered(int classID)
{
    return registry().count(classID) != 0;
}

std::vector<int> FTComponentFactory::registeredClassIDs()
{
    std::vector<int> ids;
    for (const auto &entry : registry()) {
        ids.push_back(entry.first);
    }
    return ids;
}

CFTComponent *FTComponentFactory::make(int classID, CFTComponent *styleSource)
{
    const auto found = registry().find(classID);
    return found != registry().end() ? found->second(styleSource) : nullptr;
}

int FTComponentFactory::classIDForTextRecord(textCategory category)
{
    switch (category) {
    case 27:
        return kClassIDiPhotoTitleField;
    case -1:
    case 25:
    case 26:
    case 40:
    case 104:
    case 105:
    case 106:
        return -1;
    default:
        if (category >= 129 && category <= 135) {
            return -1;
        }
        return kClassIDAddressText;
    }
}

CFTComponent *FTComponentFactory::create(const CDDArchive &archive,
                                         std::vector<CFTComponent *> *list,
                                         CFTComponent *styleSource)
{
    if (archive.isStoring()) {
        return nullptr;
    }
    int classID = -1;
    if (!archive.GetClassID(&classID)) {
        classID = -1;
    }

    // The class whose maker builds the object, and what to do to it before it reads.
    int makerID = classID;
    if (classID == kClassIDText) {
        int category = textCategoryPlainText;
        archive.GetData(key_TextCategory, &category);
        makerID = classIDForTextRecord(category);
        if (makerID < 0) {
            return nullptr; // fields of these kinds are not kept as plain text records
        }
    } else if (classID == kClassIDLine) {
        makerID = kClassIDBoxField;
    } else if (!isReadableClassID(classID)) {
        makerID = -1;
    }

    const auto found = makerID >= 0 ? registry().find(makerID) : registry().end();
    if (found == registry().end()) {
        logUnknownClassID(classID);
        return nullptr;
    }
    std::unique_ptr<CFTComponent> object(found->second(styleSource));
    if (!object) {
        return nullptr;
    }

    if (classID == kClassIDLine) {
        object->setType(kOldLineShapeType);
        // The old line's colour is its outline; old lines were never turned.
        CDDColor color;
        if (archive.GetData(key_Color, color)) {
            archive.SetData(key_OutlineColor, color);
        }
        archive.SetData(key_Angle, 0.0);
    }

    if (!object->Serialize(archive, list)) {
        return nullptr;
    }
    CFTComponent *result = object.release();
    if (list && std::find(list->begin(), list->end(), result) == list->end()) {
        list->push_back(result);
    }
    return result;
}

} // namespace lw
