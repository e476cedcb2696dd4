#pragma once
// CFTTitleField: the common part of the photo-title fields (CFTiPhotoTitleField,
// CFTApertureTitleField, CFTPhotosTitleField): label n shows title (n - 1) of the field's list,
// repeating after the last one; without titles the text stays as it is.
//
// Ownership: the field owns its list (a copy). Main thread only.

#include "CFTIteratedText.h"

namespace lw {

class CFTTitleField : public CFTIteratedText
{
public:
    // "None" and an empty list behave the same; only a record tells them apart.
    const std::optional<QStringList> &dataArray() const { return m_dataArray; }
    void setDataArray(const std::optional<QStringList> &titles) { m_dataArray = titles; }

    void SetValue(int labelIndex) override;
    // The text object's record, then "DataArray" when there is a list. Reading ends with Reset
    // and Clear.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

protected:
    explicit CFTTitleField(const CFTComponent *style);

private:
    std::optional<QStringList> m_dataArray;
};

} // namespace lw
