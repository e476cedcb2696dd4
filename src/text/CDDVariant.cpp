#include "CDDVariant.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace lw {

CDDVariant::CDDVariant() : mObject(QDateTime::currentDateTime()) {}

CDDVariant::CDDVariant(int value) : mType(kindIntegers), mInt1(value) {}

CDDVariant::CDDVariant(const QVariant &object) : mType(kindObject), mObject(object) {}

void CDDVariant::SetIntValues(int value1, int value2)
{
    mType = kindIntegers;
    mInt1 = value1;
    mInt2 = value2;
}

void CDDVariant::SetIntValues(int value1, int value2, int value3)
{
    SetIntValues(value1, value2);
    mInt3 = value3;
}

QString CDDVariant::GetStringValue() const
{
    switch (mType) {
    case kindIntegers:
        return QString::number(mInt1);
    case kindObject: {
        const QLocale locale;
        switch (mObject.typeId()) {
        case QMetaType::QDateTime:
            return locale.toString(mObject.toDateTime(), QLocale::LongFormat);
        case QMetaType::QDate:
            return locale.toString(mObject.toDate(), QLocale::LongFormat);
        default:
            return mObject.toString();
        }
    }
    default:
        return {};
    }
}

} // namespace lw
