#pragma once
// CDDVariant: the value handed to a smart field: a kind, three integers (page number and page
// count for page fields), an object (normally the date and time), a flag asking for placeholder
// names instead of values, and two strings (document author and title). A plain value type:
// copies share their object and strings (Qt implicit sharing) and are otherwise independent.

#include "CDDString.h"

#include <QString>
#include <QVariant>

namespace lw {

class CDDVariant
{
public:
    enum Kind { kindNone = 0, kindIntegers = 1, kindObject = 3 };

    // Kind none, integers 0, the object the current date and time, no strings.
    CDDVariant();
    // Kind integers with the given first integer.
    explicit CDDVariant(int value);
    // Kind object holding the given value (normally a QDateTime).
    explicit CDDVariant(const QVariant &object);
    CDDVariant(const CDDVariant &) = default;
    CDDVariant &operator=(const CDDVariant &) = default;
    ~CDDVariant() = default;

    // Sets the integers and the kind integers; the two-value form keeps the third integer.
    void SetIntValues(int value1, int value2);
    void SetIntValues(int value1, int value2, int value3);
    void SetStringValue1(const CDDString &s) { mString1 = s.getData(); }
    void SetStringValue2(const CDDString &s) { mString2 = s.getData(); }

    // Kind integers: the first integer in decimal; kind object: the object described for the
    // user's locale; any other kind: the empty string.
    QString GetStringValue() const;

    int mType = kindNone;
    int mInt1 = 0;
    int mInt2 = 0;
    int mInt3 = 0;
    QVariant mObject;
    bool mShowPlaceholders = false;
    QString mString1; // document author
    QString mString2; // document title
};

} // namespace lw
