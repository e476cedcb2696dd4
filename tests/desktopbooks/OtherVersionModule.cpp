// A desktop-books module as a build of another version would leave it: its table looks whole
// and its books seem to be there, but the loader must go by the version and refuse it.
#include "DesktopBooksModule.h"

namespace {

bool available()
{
    return true;
}

void read(void *context, bool (*)(void *),
          void (*book)(void *, const QString &, const QString &, const QByteArray &))
{
    book(context, QStringLiteral("other"), QStringLiteral("Other"),
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Other;Otto;;;\r\nEND:VCARD\r\n");
}

bool save(const QString &, const QString &, const QByteArray &, QString *)
{
    return true;
}

void *watch(void (*)(void *), void *)
{
    return nullptr;
}

void unwatch(void *) {}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_desktop_books_module(
    LwDesktopBooksTable *table, std::size_t size)
{
    if (table && size == sizeof(LwDesktopBooksTable)) {
        *table = LwDesktopBooksTable{&available, &read, &save, &watch, &unwatch};
    }
    return LW_DESKTOP_BOOKS_MODULE_VERSION + 1;
}
