#pragma once
// CFTFileField: the per-label data-file field (class ID 14): label n shows value (n - 1) of its
// data list, repeating from the start after the last one; without values every label is empty.
// The list comes from a data file read with the field's options; records keep the list itself,
// so a document prints the same without the file. Only records of archives before version 359
// read the file again, and only when it is a regular file the user can read.
//
// Ownership: the field owns its list (a copy) and shares its immutable options. Main thread only.

#include "CFTIteratedText.h"
#include "FTOpenFileDataOptions.h"

namespace lw {

class CFTFileField : public CFTIteratedText
{
public:
    explicit CFTFileField(const CFTComponent *style);

    const QStringList &dataArray() const { return m_dataArray; }
    void setDataArray(const QStringList &values) { m_dataArray = values; }
    const FTOpenFileDataOptionsPtr &ftOpenFileDataOptions() const { return m_options; }
    // Nothing when `options` is the object the field already has; else stores it and renews the
    // label. Null options become new default options.
    void setFTOpenFileDataOptions(const FTOpenFileDataOptionsPtr &options);

    int getClassID() const override;
    textCategory GetTextCategory() const override;
    int GetMenuAllowMask() const override;
    void SetValue(int labelIndex) override;
    // The file's name and its column ("Col 2") or "Each line"; "File Data" without a file.
    CDDString makeLabel() const override;
    // The text object's record, then "Version" "2", "DataArray", "File Name", "Delimiter",
    // "NumberField", "Encoding" and "SkipFirstRow".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

private:
    void readCurrentRecord(const CDDArchive &archive);
    void readOldRecord(const CDDArchive &archive);

    QStringList m_dataArray;
    FTOpenFileDataOptionsPtr m_options;
};

} // namespace lw
