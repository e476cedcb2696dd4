#pragma once
// ExportCommand: "labelwright export DOC --format pdf|eps|jpeg|tiff --out FILE [--all-pages]
// [--page N] [--bleed PT] [--cut-lines] [--dpi N] [--cmyk] [--quality Q] [--lzw]
// [--text-outlines] [--author NAME]". The format's options start from the user's export
// settings ("FTExportPDFOptions" ...) and the command's options override them. Exports page 1
// (or --page N); a PDF holds every page with --all-pages.

#include <QStringList>

class QTextStream;

namespace lw {

class ExportCommand
{
public:
    // Arguments start with the program name; answers a CommandLine::ExitCode.
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

} // namespace lw
