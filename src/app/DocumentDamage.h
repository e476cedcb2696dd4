#pragma once
// DocumentDamage: what the last reading of a document record left out, and whether what was
// read is a document at all. Nothing of its pages readable (no pages, pages without their list
// of objects, every object unreadable), or a label size no label has, and the document is
// refused wherever it is opened: by the window, by print and by export alike, in the same
// words. Other parts left out are told beside the opened document. Reads the core document
// only; main thread, as reading is.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lw {

class CFTCoreDoc;

class DocumentDamage
{
public:
    // Of the core document just read from a record.
    explicit DocumentDamage(const CFTCoreDoc &document);

    bool isRefused() const { return !m_refusal.isEmpty(); }
    // Why the document cannot be used, as a clause ("its pages hold nothing that can be
    // read"); empty when it can.
    const QString &refusal() const { return m_refusal; }
    // What could not be read, one clause each naming its page and place ("page 1 cannot be
    // read: it holds no list of objects").
    const QStringList &partsLeftOut() const { return m_parts; }

    // The refusal as a window tells it: its sentence, then a blank line and a sentence per part
    // that could not be read.
    QString refusalText() const;

    // A clause as a sentence of its own: capital first letter, full stop.
    static QString sentence(const QString &clause);

    // While it lives, the reader's own log lines that the parts above restate are left out
    // of the program's output; every other message goes on as before.
    class RestatedWarningsHidden
    {
    public:
        RestatedWarningsHidden();
        ~RestatedWarningsHidden();
        RestatedWarningsHidden(const RestatedWarningsHidden &) = delete;
        RestatedWarningsHidden &operator=(const RestatedWarningsHidden &) = delete;

    private:
        static void handle(QtMsgType type, const QMessageLogContext &context,
                           const QString &message);
        static inline QtMessageHandler s_previous = nullptr;
        static inline int s_depth = 0; // readings inside a reading keep the outer handler
    };

private:
    QString m_refusal;
    QStringList m_parts;
};

} // namespace lw
