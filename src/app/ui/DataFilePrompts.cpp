/*
 * Keeps one replaceable prompts object for the process and, by default, asks for a data file with
 * a modal panel, whose answer counts only if it names a file.
 */
#include "DataFilePrompts.h"

#include "OpenFilesDataAccessoryViewController.h"

namespace lw {

namespace {

DataFilePrompts *&installed()
{
    static DataFilePrompts *prompts = nullptr;
    return prompts;
}

} // namespace

DataFilePrompts &DataFilePrompts::shared()
{
    static DataFilePrompts fallback;
    return installed() ? *installed() : fallback;
}

void DataFilePrompts::setShared(DataFilePrompts *prompts)
{
    installed() = prompts;
}

FTOpenFileDataOptionsPtr DataFilePrompts::askDataFile(QWidget *window,
                                                      const FTOpenFileDataOptionsPtr &preset)
{
    DataFileOpenPanel panel(preset, window);
    if (panel.exec() != QDialog::Accepted) {
        return nullptr;
    }
    // Null options and options without a file path both become null, the same answer as a cancel.
    FTOpenFileDataOptionsPtr options = panel.chosenOptions();
    return options && !options->file().isEmpty() ? options : nullptr;
}

} // namespace lw
