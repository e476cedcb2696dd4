#pragma once
// InfoPages: the pages the program carries with it (help pages, the welcome page, the postal
// guidelines, the credits), compiled into the binary from src/app/ui/pages. Page names are
// plain file names ("smart_fields.html"); anything else names no page.

#include <QString>
#include <QUrl>

namespace lw {

class InfoPages
{
public:
    // "qrc:/lw/pages/help/NAME" for a help page that exists; an empty URL otherwise.
    static QUrl helpPageUrl(const QString &pageName);
    static QUrl pageUrl(const QString &fileName); // a page outside the help book
    // The UTF-8 text of a page outside the help book; empty when it is missing.
    static QString read(const QString &fileName);
    static bool isPlainPageName(const QString &name);

private:
    static void ensureLoaded();
};

} // namespace lw
