#pragma once
// CCTextTagAttribute: the value of the text attribute "FTTextTag", which marks a run as a data
// (merge) field with an integer tag (0: no field). It is the platform layer's TextTagValue:
// every value made is a distinct field, copies share its identity and == compares identity, so
// two neighbouring fields with equal tags stay separate runs; isEqualTo compares tags. The
// keyed archive stores it under the class name "CCTextTagAttribute" (KeyedArchiveCodec).
// These helpers give it the operations the text engine's callers use.

#include "TextTagValue.h"

#include <QString>
#include <QVariant>

namespace lw {

using CCTextTagAttribute = TextTagValue;

// A new field with the tag.
CCTextTagAttribute textTagAttribute(int tag);
// A new field whose tag is the integer value of `key` (a number or a decimal text); tag 0 when
// the key has none.
CCTextTagAttribute textTagAttributeWithKey(const QVariant &key);
// The tag as decimal text.
QString description(const CCTextTagAttribute &attribute);

// Whether an attribute value is a merge-field tag.
bool isTextTag(const QVariant &value);
// The tag of a "FTTextTag" attribute value; 0 for anything else.
int textTagOf(const QVariant &value);

} // namespace lw
