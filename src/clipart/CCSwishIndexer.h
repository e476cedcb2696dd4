#pragma once
// CCSwishIndexer: one opened Swish-e keyword index (the handle is owned and closed with the
// object). Each indexed document's path property is "PATH,HINT": the picture item's name is
// the last component of PATH, its hint the text up to the next comma (the name when there is
// no comma). Queries are ASCII: any other text finds nothing.

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace lw {

class CCSwishIndexer
{
public:
    // The index at `path`, or null (logged) when it cannot be opened.
    static std::unique_ptr<CCSwishIndexer> initWithIndex(const QString &path);
    ~CCSwishIndexer();
    CCSwishIndexer(const CCSwishIndexer &) = delete;
    CCSwishIndexer &operator=(const CCSwishIndexer &) = delete;

    // Picture items in the library's result order; nullopt for a non-ASCII query or when the
    // library reports an error (an empty query, unbalanced parentheses, ...).
    std::optional<QList<QVariantMap>> queryString(const QString &query);

    // The prefix query of a typed text: words of two or more characters get a trailing "*"
    // (a single letter would match nearly every picture), and " not (TEXT)" leaves out the
    // exact matches.
    static QString tokenizeQuery(const QString &text);

    // The picture item of one indexed document path.
    static QVariantMap itemForIndexedPath(const QString &documentPath);

private:
    explicit CCSwishIndexer(void *handle) : m_handle(handle) {}
    void *m_handle; // SW_HANDLE
};

} // namespace lw
