#pragma once
// The stored form of a custom or recent layout: a dictionary with "ID", "Description",
// "Category", "PageSize", "Units" and the geometry of the first label, lengths written in the
// layout's unit (millimetres or inches). Manufacturer, continuous setting, window corner
// radius, size group, label description, predefined flag and document type are not stored.

#include "PropertyList.h"

#include <memory>

namespace lw {

class CATemplateFormat;

class LayoutDictionary
{
public:
    LayoutDictionary() = delete;

    static PropertyList fromLayout(const CATemplateFormat &layout);

    // A new layout with one new label record. Custom layouts also read "Type" (category),
    // "ItemWidth"/"ItemHeight" (label size) and "Models". A dictionary without "Units" keeps
    // unit 0 and has its lengths read as inches; the older fold-line form is converted.
    static std::shared_ptr<CATemplateFormat> toLayout(const PropertyList &dictionary, bool custom);
};

} // namespace lw
