#pragma once
// CFTApertureTitleField: the per-label field that shows the titles of
// photos chosen from an Aperture library, one per label.

#include "CFTTitleField.h"
#include "Strings.h"

namespace lw {

class CFTApertureTitleField : public CFTTitleField
{
public:
    explicit CFTApertureTitleField(const CFTComponent *style) : CFTTitleField(style) {}

    int getClassID() const override { return kClassIDApertureTitleField; }
    textCategory GetTextCategory() const override { return 40; }
    CDDString makeLabel() const override
    {
        return CDDString(Strings::cc(QStringLiteral("Aperture Title")));
    }
};

} // namespace lw
