#pragma once
// CADocumentScripting: the scripting commands that give a document the persons it is to print:
// contacts read from a vCard file or from a delimited text file go into the document's own
// person list, replacing it or added after it. The command line's print command uses
// importContactsFromFile(); the two script commands add.
//
// Each import answers what happened, so a caller can report an unreadable file; the list is
// left unchanged whenever nothing was read.

#include "ContactFileReader.h"

#include <QString>

namespace lw {

class CADocument;

class CADocumentScripting
{
public:
    enum class Outcome {
        Imported,   // persons were read and the list changed
        NoPersons,  // the file was read but held no persons
        Unreadable, // the file could not be read
    };

    // Script commands: add the file's persons to the list.
    static Outcome importContactsFromVCFFileScriptCommand(CADocument &document,
                                                          const QString &filename);
    static Outcome importContactsFromTextFileScriptCommand(CADocument &document,
                                                           const QString &filename);
    // The file is read by its content (vCard, SpreadsheetML, delimited text with a header row);
    // persons without any contact field are left out, and the rest replace the list. `report`
    // (when given) receives what was read, skipped and why nothing was.
    static Outcome importContactsFromFile(CADocument &document, const QString &path,
                                          ContactFileReader::Result *report = nullptr);
    static Outcome importVCFContactsFromFile(CADocument &document, const QString &path, bool add);
    // Logs "AppleScript: invalid filename '<path>'" when the file cannot be read.
    static Outcome importTextFileContactsFromFile(CADocument &document, const QString &path,
                                                  bool add);
};

} // namespace lw
