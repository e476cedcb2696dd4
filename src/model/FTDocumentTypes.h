#pragma once
// Kinds of document (`documentType`) and the text keys under which a document record stores
// them ("Document Type"). A new document of this system is a label sheet, an envelope or a
// postcard; a record with another key of the table is read with that type and written back
// under the same key. Keys compare exactly (case-sensitive).

#include "FTModelTypes.h"

#include <QString>

namespace lw {

inline constexpr documentType documentTypeLabel = 0;
inline constexpr documentType documentTypeEnvelope = 1;
inline constexpr documentType documentTypePostcard = 45;
// Values 0 to 47 are kinds of document (29 has no key); this one is the "unknown" answer.
inline constexpr documentType documentTypeUnknown = 48;

// The key of a document type; a null QString for 29 and for any value outside 0 to 47.
QString documentSerializationKeyBydocumentType(documentType type);
// The document type whose key equals `key`; documentTypeUnknown (48) for any other text.
documentType documentTypeBydocumentSerializationKey(const QString &key);

} // namespace lw
