#pragma once
// CAPrintOperation: runs a print view page by page into a paged device: a QPdfWriter (a PDF
// file) or a QPrinter (a CUPS printer). For every page it asks the view for the page's bounds
// and location (calibration), sets the page up at the paper size without margins and lets the
// view draw it; nothing but the current person's images is kept while it runs. Both sides in
// two passes (print side -1) print the fronts, then the backs, into the same output.
//
// A PDF is written to a temporary file beside the destination and renamed only when every page
// printed: a failed or cancelled job leaves no partial file behind. Main thread only.

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace lw {

class CAPrintingView;

class CAPrintOperation
{
public:
    // Called after each page with the pages done and the total; answering false cancels.
    using Progress = std::function<bool(int done, int total)>;
    // Which sides a two-pass job (print side -1) prints in this run: both passes into the same
    // output, or one of them (a printer's paper is turned over between the two).
    enum class Passes { Both, FrontOnly, BackOnly };

    // Prints every page of the view (after setPrintViewMode(0) and
    // updateDocumentMapForPrinting()) into the device. False with the reason in `error` when
    // the job cannot be laid out, a label could not be rendered, or it was cancelled.
    static bool printToDevice(CAPrintingView &view, QPagedPaintDevice &device,
                              QString *error = nullptr, const Progress &progress = {},
                              Passes passes = Passes::Both, int copies = 1);
    // Into a PDF file at `path`, `copies` sets one after the other.
    static bool printToPdf(CAPrintingView &view, const QString &path, QString *error = nullptr,
                           const Progress &progress = {}, int copies = 1);
    // To a printer the print dialog set up: its destination, copies and two-sided printing
    // are kept; paper, margins and resolution become the job's.
    static bool printToConfiguredPrinter(CAPrintingView &view, QPrinter &printer,
                                         QString *error = nullptr, const Progress &progress = {},
                                         Passes passes = Passes::Both);
    // To the named printer (the system default for an empty name); an unknown printer is an
    // error.
    static bool printToPrinter(CAPrintingView &view, const QString &printerName,
                               QString *error = nullptr, const Progress &progress = {},
                               Passes passes = Passes::Both);
};

} // namespace lw
