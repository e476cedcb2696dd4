#pragma once
// MapSearchCommands: the Edit menu's map search, the window's key "searchInGoogleMaps": no
// value (the item enabled) while a selected address block has a street, city, ZIP, state or
// country to search for, else the not-applicable marker; setting any value opens one map
// search in the user's browser per selected address block (MapSearch, CAEnvironment).

#include "WindowCommandSet.h"

namespace lw {

class MapSearchCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    QStringList selectionKeys() const override;

    // Opens the searches; answers how many blocks were searched for.
    int searchInGoogleMaps();
};

} // namespace lw
