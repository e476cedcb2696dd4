#pragma once
// The complete XML property-list reader behind PropertyList::fromXml, which hands plain lists to
// a quicker scanner; reachable on its own so both can be held to the same answers.

#include "PropertyList.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lw::PropertyListXml {

std::optional<PropertyList> readGeneral(const QByteArray &xml, QString *error = nullptr);

} // namespace lw::PropertyListXml
