#pragma once
// CFTCounterField: the per-label counter (class ID 13): label n shows start + (n - 1) ×
// increment, zero-padded to the digit count (the minus sign counts towards the width). Start
// and increment are 64-bit; a value that does not fit in 64 bits shows an empty text.
//
// Units: none. Ownership: as the text object. Main thread only.

#include "CFTIteratedText.h"

#include <optional>

namespace lw {

class CFTCounterField : public CFTIteratedText
{
public:
    explicit CFTCounterField(const CFTComponent *style);

    qint64 counterStart() const { return m_start; }
    qint64 counterIncrement() const { return m_increment; }
    int counterQtyDigits() const { return m_digitCount; }
    // A new start or increment also renews the label.
    void setCounterStart(qint64 start);
    void setCounterIncrement(qint64 increment);
    void setCounterQtyDigits(int digits);

    // start + (n - 1) × increment; nothing when it overflows 64 bits.
    static std::optional<qint64> counterValue(qint64 start, qint64 increment, int labelIndex);
    // `value` with at least `digits` characters, zero-padded after the sign. Counts below 1 pad
    // nothing; counts beyond the widest 64-bit number are cut to it.
    static QString formatCounter(qint64 value, int digits);

    int getClassID() const override;
    textCategory GetTextCategory() const override;
    void SetValue(int labelIndex) override;
    CDDString makeLabel() const override;
    // The text object's record, then "Start Number", "Increment" and "Digits Count"; records
    // older than 359 also answer "Leading Zeros". Reading ends with Reset and Clear.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

private:
    qint64 m_start = 1;
    qint64 m_increment = 1;
    int m_digitCount = 1;
};

} // namespace lw
