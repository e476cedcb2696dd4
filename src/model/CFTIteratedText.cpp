#include "CFTIteratedText.h"

#include "CDDArchive.h"
#include "PropertyList.h"

namespace lw {

CFTIteratedText::CFTIteratedText(const CFTComponent *style) : CFTText(style, false)
{
    // An empty text and its label are stored as styles only; without a style object they
    // still need a font to read back as they were written.
    if (!style) {
        CFTText::SetFont(CDDText::environmentDefaultFont());
    }
}

CDDString CFTIteratedText::makeLabel() const
{
    return CDDString();
}

bool CFTIteratedText::haveIterator() const
{
    return true;
}

void CFTIteratedText::Reset()
{
    Clear();
}

void CFTIteratedText::Clear()
{
    showValue(QString());
    setNeedAutoExpand(true);
}

void CFTIteratedText::SetValue(int labelIndex)
{
    m_currentIndex = labelIndex - 1;
    setNeedAutoExpand(true);
}

const CDDText *CFTIteratedText::getLabel() const
{
    if (m_labelOutOfDate) {
        // Marked current first: building the label measures the text, which comes back here.
        m_labelOutOfDate = 0;
        const QVariantMap attributes = m_label.GetFontAttr(nullptr);
        m_label.setString(makeLabel(), &attributes);
        textChanged(true);
    }
    return &m_label;
}

void CFTIteratedText::setLabel(const CDDString &) {}

void CFTIteratedText::startEditText(void *) {}

CFTComponent *CFTIteratedText::endEditText()
{
    return this;
}

void CFTIteratedText::ExpandByText() const
{
    // The base measures the label directly; it must be current first.
    getLabel();
    CFTText::ExpandByText();
}

void CFTIteratedText::Draw(const CDDDrawer *drawer, bool withFrame, bool unused, bool forOutput)
{
    getLabel();
    CFTText::Draw(drawer, withFrame, unused, forOutput);
}

bool CFTIteratedText::Serialize(const CDDArchive &archive, ComponentList *list)
{
    if (archive.isStoring()) {
        getLabel();
    }
    CFTText::Serialize(archive, list);
    return true;
}

void CFTIteratedText::invalidateLabel()
{
    m_labelOutOfDate = 1;
    setNeedAutoExpand(true);
}

void CFTIteratedText::showValue(const QString &value)
{
    const QVariantMap attributes = m_text.GetFontAttr(nullptr);
    m_text.setString(CDDString(value), &attributes);
    textChanged(true);
}

QList<PropertyList> CFTIteratedText::toArchiveArray(const QStringList &values)
{
    QList<PropertyList> entries;
    entries.reserve(values.size());
    for (const QString &value : values) {
        entries.append(PropertyList::string(value));
    }
    return entries;
}

QStringList CFTIteratedText::fromArchiveArray(const QList<PropertyList> &entries)
{
    QStringList values;
    values.reserve(entries.size());
    for (const PropertyList &entry : entries) {
        values.append(entry.type() == PropertyList::Type::String ? entry.toString() : QString());
    }
    return values;
}

} // namespace lw
