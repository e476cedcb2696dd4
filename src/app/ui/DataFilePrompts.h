#pragma once
// DataFilePrompts: the data-file open panel (DataFileOpenPanel with its accessory) as the data
// commands ask for it. Tests install their own prompts and never run a modal loop; the default
// runs the panel modal to the window. Main thread only.

#include "FTOpenFileDataOptions.h"

class QWidget;

namespace lw {

class DataFilePrompts
{
public:
    virtual ~DataFilePrompts() = default;

    // The prompts in use: the installed ones, else the default.
    static DataFilePrompts &shared();
    // Installs prompts (not owned); null brings the default back.
    static void setShared(DataFilePrompts *prompts);

    // The panel preset from `preset`, starting at its file; the accessory's options for the
    // chosen file, or null when the user cancelled.
    virtual FTOpenFileDataOptionsPtr askDataFile(QWidget *window,
                                                 const FTOpenFileDataOptionsPtr &preset);
};

} // namespace lw
