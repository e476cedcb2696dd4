#pragma once
// Colours and fonts kept in the user defaults: each stored under its key as keyed-archive data
// (KeyedArchiveCodec), the form the program reads back. Reading a key that holds no data, or
// data that is no colour or font, answers nothing. Users: the guideline colours of the
// environment, the page-comment panel's typing colour and font.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace lw {

class UserDefaults;

void setColorForKey(UserDefaults &defaults, const QColor &color, const QString &key);
std::optional<QColor> colorForKey(UserDefaults &defaults, const QString &key);
void setFontForKey(UserDefaults &defaults, const QFont &font, const QString &key);
std::optional<QFont> fontForKey(UserDefaults &defaults, const QString &key);

} // namespace lw
