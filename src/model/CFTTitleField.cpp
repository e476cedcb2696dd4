#include "CFTTitleField.h"

#include "CDDArchive.h"
#include "PropertyList.h"

namespace lw {

CFTTitleField::CFTTitleField(const CFTComponent *style) : CFTIteratedText(style) {}

void CFTTitleField::SetValue(int labelIndex)
{
    CFTIteratedText::SetValue(labelIndex);
    if (!m_dataArray || m_dataArray->isEmpty()) {
        return;
    }
    const qsizetype count = m_dataArray->size();
    const qsizetype index = ((qsizetype(labelIndex) - 1) % count + count) % count;
    showValue(m_dataArray->at(index));
}

bool CFTTitleField::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTIteratedText::Serialize(archive, list);
    if (archive.isStoring()) {
        if (m_dataArray) {
            archive.SetData(key_DataArray, toArchiveArray(*m_dataArray));
        }
        return true;
    }
    QList<PropertyList> entries;
    if (archive.GetData(key_DataArray, &entries)) {
        m_dataArray = fromArchiveArray(entries);
    }
    Reset();
    Clear();
    return true;
}

} // namespace lw
