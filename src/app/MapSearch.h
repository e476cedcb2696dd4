#pragma once
// MapSearch: the map search of the Edit menu for selected address blocks: the text searched
// for (street, city, ZIP, state and country of the block, each after one space, empty ones
// too) and whether a block has anything to search for. The address goes into the query part
// of the map service's address percent-escaped, so no character of it changes the address's
// shape (CAEnvironment::mapSearchUrl). Main thread only.

#include <QString>
#include <QUrl>

#include <vector>

namespace lw {

class CFTAAddressPanel;
class CFTComponent;

class MapSearch
{
public:
    // " street city ZIP state country" of the fields the block has, in that order.
    static QString queryText(const CFTAAddressPanel &block);
    // Whether one of those five fields exists with a non-empty text.
    static bool canSearch(const CFTAAddressPanel &block);
    // The address blocks among the objects (in order).
    static std::vector<const CFTAAddressPanel *>
    addressBlocks(const std::vector<CFTComponent *> &objects);
};

} // namespace lw
