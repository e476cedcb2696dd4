#pragma once
// PrintCommand: "labelwright print DOC [--contacts FILE] [--list NAME] (--pdf OUT | --printer
// NAME) [--start N] [--copies N] [--side front|back|both|duplex] [--cut-lines]
// [--dotted-marks] [--[no-]suppress-country] [--[no-]fit] [--[no-]hide-commas]
// [--calibration]".
//
// The contacts go into the document's own person list (told apart by content: vCard,
// SpreadsheetML 2003 or delimited text with a header row; a file that gives no person with a
// contact field is an error, and a run ends by saying how many were read and skipped); without
// them the shared print list NAME, else the document's own list, else the document's recipient
// is merged. The print view is the one the print sheet makes for
// the document's type (label sheet, label roll, envelope), printed in printing mode into a PDF
// file or a CUPS printer, with progress on the error stream. The address filters start from
// the preferences and each option sets one either way. The run ends with warnings about
// addresses that ran past their label (fitting off) and Canada Post barcodes left out.

#include <QStringList>

class QTextStream;

namespace lw {

class PrintCommand
{
public:
    // Arguments start with the program name; answers a CommandLine::ExitCode.
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

} // namespace lw
