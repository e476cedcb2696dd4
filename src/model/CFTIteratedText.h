#pragma once
// CFTIteratedText: base of the per-label fields, single-frame texts whose characters the core
// document sets for each label while printing (Reset, Clear, SetValue(n), draw, Clear). On the
// editing canvas their text is empty and they show a descriptive grey label, rebuilt lazily from
// makeLabel whenever the subclass marks it out of date. They are never edited in place.
//
// Units: points. Ownership: as the text object. Main thread only.

#include "CFTText.h"

#include <QStringList>

#include <optional>

namespace lw {

class PropertyList;

class CFTIteratedText : public CFTText
{
public:
    explicit CFTIteratedText(const CFTComponent *style);

    // The label text while the field has no value; none here.
    virtual CDDString makeLabel() const;

    int currentIndex() const { return m_currentIndex; }
    bool isLabelOutOfDate() const { return m_labelOutOfDate != 0; }

    bool haveIterator() const override;
    void Reset() override;
    // The text becomes empty in the object's first-run attributes.
    void Clear() override;
    void SetValue(int labelIndex) override;
    // Rebuilt from makeLabel first when out of date.
    const CDDText *getLabel() const override;
    // The label always comes from makeLabel.
    void setLabel(const CDDString &label) override;
    void startEditText(void *argument) override;
    CFTComponent *endEditText() override;
    void ExpandByText() const override;
    void Draw(const CDDDrawer *drawer, bool withFrame, bool unused, bool forOutput) override;
    // The text object's record, with the label brought up to date first so that the stored
    // label does not depend on whether the field was measured before.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

protected:
    // The label is rebuilt on its next use, and the frame refitted.
    void invalidateLabel();
    // The text becomes `value` in the object's first-run attributes.
    void showValue(const QString &value);

    // A list of strings as an archive array and back; entries that are not strings read as
    // empty strings so that the values keep their label numbers.
    static QList<PropertyList> toArchiveArray(const QStringList &values);
    static QStringList fromArchiveArray(const QList<PropertyList> &entries);

private:
    int m_currentIndex = 0;
    mutable int m_labelOutOfDate = 1;
};

} // namespace lw
