// A network module as a build of another version would leave it: its table looks whole and
// every download seems to succeed, but the loader must go by the version and refuse it. Built
// with LW_TEST_SHORT_TABLE, it is of this version but leaves a function out, as a module built
// from older sources would: the loader must refuse it too, before anything calls the gap.
#include "HttpFetchModule.h"

#include <QObject>
#include <QTimer>

namespace {

void *create(QObject *owner)
{
    return new QObject(owner);
}

void destroy(void *transfer)
{
    delete static_cast<QObject *>(transfer);
}

bool start(void *transfer, const QUrl &url, const LwHttpFetchOptions *,
           void (*done)(void *, const LwHttpFetchResult *), void *context)
{
    QTimer::singleShot(0, static_cast<QObject *>(transfer), [url, done, context] {
        const LwHttpFetchResult result{true, "from another version", {}, 200, {}, url};
        done(context, &result);
    });
    return true;
}

void cancel(void *) {}

bool isLoopbackHost(const QString &)
{
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_http_fetch_module(
    LwHttpFetchTable *table, std::size_t size)
{
#ifdef LW_TEST_SHORT_TABLE
    if (table && size == sizeof(LwHttpFetchTable)) {
        *table = LwHttpFetchTable{&create, &destroy, &start, nullptr, &isLoopbackHost};
    }
    return LW_HTTP_FETCH_MODULE_VERSION;
#else
    if (table && size == sizeof(LwHttpFetchTable)) {
        *table = LwHttpFetchTable{&create, &destroy, &start, &cancel, &isLoopbackHost};
    }
    return LW_HTTP_FETCH_MODULE_VERSION + 1;
#endif
}
