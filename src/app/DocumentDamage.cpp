/*
 * Judges a freshly read document by the list of parts its reader left out, and turns the verdict
 * into sentences. The constructor copies that list and settles the refusal once, so later queries
 * only read stored text. Separately, a nestable scope object swaps Qt's message handler, sharing
 * its depth count and the earlier handler through static members.
 */
#include "DocumentDamage.h"

#include "CFTCoreDoc.h"

#include <cstdio>

namespace lw {

namespace {

// Whether any page or master page holds an object.
bool holdsAnObject(const CFTCoreDoc &document)
{
    for (const bool master : {false, true}) {
        const int count = int(document.getSidesCount(master));
        for (int i = 0; i < count; ++i) {
            for (const bool background : {false, true}) {
                if (!document.GetComponents(i, background, master).empty()) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

DocumentDamage::DocumentDamage(const CFTCoreDoc &document)
    : m_parts(document.mUnreadParts)
{
    // A record read whole is a document, even one of empty pages.
    if (m_parts.isEmpty()) {
        return;
    }
    // The label size is tested first, so a document that fails on both counts is refused for its
    // size and its pages are not searched.
    if (document.mLabelSizeUnread) {
        m_refusal = QStringLiteral("the size of its labels cannot be read");
    } else if (!holdsAnObject(document)) {
        m_refusal = QStringLiteral("its pages hold nothing that can be read");
    }
}

QString DocumentDamage::refusalText() const
{
    QStringList lines{sentence(m_refusal)};
    // Once joined, the empty entry becomes the blank line; with no parts the text is the refusal
    // sentence alone.
    if (!m_parts.isEmpty()) {
        lines.append(QString());
    }
    for (const QString &part : m_parts) {
        lines.append(sentence(part));
    }
    return lines.join(QLatin1Char('\n'));
}

QString DocumentDamage::sentence(const QString &clause)
{
    QString text = clause.trimmed();
    // Taking the first character below needs a non-empty text, so a clause of blanks comes back
    // empty.
    if (text.isEmpty()) {
        return text;
    }
    text[0] = text.at(0).toUpper();
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!')) &&
        !text.endsWith(QLatin1Char('?'))) {
        text += QLatin1Char('.');
    }
    return text;
}

DocumentDamage::RestatedWarningsHidden::RestatedWarningsHidden()
{
    // Only the outermost scope installs the handler. If an inner one did too, it would save
    // handle() as its own predecessor, and a passed-on message would call itself without end.
    if (s_depth++ == 0) {
        s_previous = qInstallMessageHandler(&RestatedWarningsHidden::handle);
    }
}

DocumentDamage::RestatedWarningsHidden::~RestatedWarningsHidden()
{
    if (--s_depth == 0) {
        qInstallMessageHandler(s_previous);
    }
}

void DocumentDamage::RestatedWarningsHidden::handle(QtMsgType type,
                                                    const QMessageLogContext &context,
                                                    const QString &message)
{
    // Type and opening words must both match, so the same text sent at another level still gets
    // through.
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("Unknown nClassID (=")) ||
         message.startsWith(QLatin1String("Archived key value for ClassID not specified")))) {
        return;
    }
    if (s_previous) {
        s_previous(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
}

} // namespace lw
