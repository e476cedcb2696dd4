#pragma once
// Our own shared modules (lib/labelwright/*.so). Code that brings many libraries with it lives
// there, so that those libraries stay out of every start of the program, and is loaded the
// first time it is asked for. A module is found by an absolute path made from the program's
// folder alone (never the library path or the current folder): the build tree's
// lib/labelwright for a program that runs from the build tree, else ../lib/labelwright beside
// the installed program. A module is never unloaded: its threads and types may outlive any
// caller, and a leak report names its functions only while it is mapped.

#include <QString>

namespace lw::OwnModules {

// Where the program loads module `fileName` from; empty when its folder is unknown.
QString path(const QString &fileName);
// The entry point `entryName` of the module at the absolute `path`, or null with the reason
// in `*error`.
void *entryAt(const QString &path, const char *entryName, QString *error);
// entryAt(path(fileName), …).
void *entry(const QString &fileName, const char *entryName, QString *error);

} // namespace lw::OwnModules
