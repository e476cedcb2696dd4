#pragma once
// A tolerant reader of XML property lists: it walks the document tree itself and leaves out
// what it cannot read (logging why) instead of refusing the whole file. The photo-library
// reader loads album databases through it, which other programs often write slightly wrong.
// Dates are read only in the form "YYYY-MM-DD hh:mm:ss +hhmm"; integers are 32-bit.

#include "PropertyList.h"

#include <QString>

#include <optional>

class QDomElement;

namespace lw::safeplist {

// The single top-level dictionary of the file at `path`, or nullopt (logged) when the file
// cannot be parsed or has no or several "/plist/dict" elements.
std::optional<PropertyList> dictionaryWithURL(const QString &path);
// The entries of a "dict" element; pairs that are not key + readable value are logged and left out.
PropertyList dictionaryWithXMLNode(const QDomElement &dict);
// The value of one element, or a Null value for an element name the reader does not know.
PropertyList objectWithXMLNode(const QDomElement &element);
// As dictionaryWithURL; nullopt for an empty path.
std::optional<PropertyList> initSafeWithContentsOfFile(const QString &path);

} // namespace lw::safeplist
