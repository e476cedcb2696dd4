#pragma once
// CFTPhotosTitleField: the per-label field that shows the titles of
// photos chosen from a Photos library, one per label.

#include "CFTTitleField.h"
#include "Strings.h"

namespace lw {

class CFTPhotosTitleField : public CFTTitleField
{
public:
    explicit CFTPhotosTitleField(const CFTComponent *style) : CFTTitleField(style) {}

    int getClassID() const override { return kClassIDPhotosTitleField; }
    textCategory GetTextCategory() const override { return 41; }
    CDDString makeLabel() const override
    {
        return CDDString(Strings::cc(QStringLiteral("Photos Title")));
    }
};

} // namespace lw
