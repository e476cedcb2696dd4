#pragma once
// CFTSmartField: a text element whose text is computed (class ID 18): the date and time, the
// page number and count, the page number as letters, the document's author or title, laid out
// by a format string. The document hands it a value (SetValue2) whenever values are renewed; the
// field formats the value and shows the result. A format with "#" tokens is filled in; a format
// without any "#" is a date pattern in the Unicode notation (ICU), formatted in the user's locale.
//
// Units: points. Ownership: as the text object; the value is a plain copy. Main thread only.

#include "CDDVariant.h"
#include "CFTText.h"

namespace lw {

class CFTSmartField : public CFTText
{
public:
    // Categories the editor creates: date and time, pages.
    static constexpr textCategory kDateTimeCategory = 129;
    static constexpr textCategory kPagesCategory = 133;

    // All-zero frame, empty format and value, category -1 (before reading a record).
    explicit CFTSmartField(const CFTComponent *style);
    // At (x, y), then SetTextCategory(category).
    CFTSmartField(double x, double y, const CFTComponent *style, textCategory category);

    // The text of `value` laid out by `format` (also the editor's previews).
    static CDDString FormatValue(const CDDVariant &value, const CDDString &format);

    const CDDVariant &value() const { return m_value; }

    int getClassID() const override;
    compType getType() const override;
    int GetMenuAllowMask() const override;
    textCategory GetTextCategory() const override;
    // Stores the category and empties the format.
    void SetTextCategory(textCategory category) override;
    CDDString GetDataFormat() const override;
    // Only stores the format; the text follows with the next value.
    void SetDataFormat(const CDDString &format) override;
    void SetValue2(const CDDVariant &value) override;
    void startEditText(void *argument) override;
    CFTComponent *endEditText() override;
    void spellCheckingForNextSubComponent() override;
    // The text object's record, then "Text Category", "Data Format" and "Version" "2". A date
    // field's record without "Version" holds a percent format, converted on reading. Reading
    // keeps the stored text until the next value.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

private:
    textCategory m_category = textCategoryNone;
    CDDString m_dataFormat;
    CDDVariant m_value;
};

// A date format in the older percent notation ("%d.%m.%Y") in the Unicode date-pattern notation
// ("dd.MM.yyyy"). "%%" gives "%", a field width after "%" is skipped, and "%" before a letter
// without a conversion is dropped.
QString converDateFormat10_3_to_10_5(const QString &format);

} // namespace lw
