#include "CCTextList.h"

namespace lw {

QString bulletMarkerForLineNumber(const CCTextList &list, int n)
{
    return list.marker(n);
}

} // namespace lw
