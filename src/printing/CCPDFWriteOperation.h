#pragma once
// CCPDFWriteOperation: writes a page-rendering view into a multi-page PDF file, one PDF page per
// page of the view's range, each as large as the view's rectangle for it. The document info
// takes the title and author from the print info ("FTDocumentTitle", "FTDocumentAuthor") and
// the application's name as creator, in the order title, creator, author up to the first one
// missing.
//
// One operation exists at a time (the class registers it until it has run or is destroyed).
// The progress callback runs before each page and may cancel; cancel() may also be called from
// another thread. The PDF is made in memory and written to a temporary file beside the
// destination, renamed only when every page was drawn: a cancelled or failed export leaves
// the destination as it was.

#include "CAPrintInfo.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace lw {

class CCPageRenderingView;

class CCPDFWriteOperation
{
public:
    static const QString kDocumentTitleKey;  // "FTDocumentTitle"
    static const QString kDocumentAuthorKey; // "FTDocumentAuthor"

    enum class Result { Completed, Cancelled, Failed };
    // Called before drawing page `current` of low..high; answering false cancels.
    using Progress = std::function<bool(int current, int low, int high)>;

    // A new registered operation, or null with the reason in `error` while another exists.
    // The view must outlive the operation.
    static std::unique_ptr<CCPDFWriteOperation>
    operationWithView(CCPageRenderingView &view, const QString &outputPath,
                      const CAPrintInfo &printInfo, QString *error = nullptr);
    static const CCPDFWriteOperation *currentOperation();
    ~CCPDFWriteOperation();
    CCPDFWriteOperation(const CCPDFWriteOperation &) = delete;
    CCPDFWriteOperation &operator=(const CCPDFWriteOperation &) = delete;

    // Draws every page and writes the file; unregisters the operation when done. Answers true
    // only when the file was written completely.
    bool runOperation(const Progress &progress = {});
    Result result() const { return m_result; }
    QString lastError() const { return m_lastError; }
    void cancel() { m_cancelled.store(true); }

    int lowPageNumber() const { return m_low.load(); }
    int highPageNumber() const { return m_high.load(); }
    int currentPageNumber() const { return m_current.load(); }

    const CAPrintInfo &printInfo() const { return m_printInfo; }
    void setPrintInfo(const CAPrintInfo &printInfo) { m_printInfo = printInfo; }

private:
    CCPDFWriteOperation(CCPageRenderingView &view, const QString &outputPath,
                        const CAPrintInfo &printInfo);
    bool fail(const QString &message);

    CCPageRenderingView &m_view;
    QString m_outputPath;
    CAPrintInfo m_printInfo;
    QString m_lastError;
    Result m_result = Result::Failed;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_low{1};
    std::atomic<int> m_high{1};
    std::atomic<int> m_current{1};
};

} // namespace lw
