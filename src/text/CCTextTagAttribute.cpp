#include "CCTextTagAttribute.h"

namespace lw {

CCTextTagAttribute textTagAttribute(int tag)
{
    return CCTextTagAttribute(tag);
}

CCTextTagAttribute textTagAttributeWithKey(const QVariant &key)
{
    bool ok = false;
    int tag = key.toInt(&ok);
    if (!ok) {
        // Decimal texts with blanks or a fraction still give their integer part.
        tag = int(key.toString().trimmed().toDouble(&ok));
    }
    return CCTextTagAttribute(ok ? tag : 0);
}

QString description(const CCTextTagAttribute &attribute)
{
    return QString::number(attribute.tag());
}

bool isTextTag(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<CCTextTagAttribute>();
}

int textTagOf(const QVariant &value)
{
    return isTextTag(value) ? value.value<CCTextTagAttribute>().tag() : 0;
}

} // namespace lw
