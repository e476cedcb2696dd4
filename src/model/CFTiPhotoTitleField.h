#pragma once
// CFTiPhotoTitleField: the per-label field that shows the titles of
// photos chosen from an iPhoto library, one per label.

#include "CFTTitleField.h"
#include "Strings.h"

namespace lw {

class CFTiPhotoTitleField : public CFTTitleField
{
public:
    explicit CFTiPhotoTitleField(const CFTComponent *style) : CFTTitleField(style) {}

    int getClassID() const override { return kClassIDiPhotoTitleField; }
    textCategory GetTextCategory() const override { return 27; }
    CDDString makeLabel() const override
    {
        return CDDString(Strings::cc(QStringLiteral("iPhoto Title")));
    }
};

} // namespace lw
