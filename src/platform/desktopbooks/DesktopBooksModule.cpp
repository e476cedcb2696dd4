// The desktop's address books through libebook, in a module of their own: Evolution Data
// Server's libraries (and the many they bring) are loaded only by a program that asks for the
// desktop's books, not by every start. DesktopAddressBooks loads it and calls it through the
// table below.

// GLib's headers name struct members "signals", which Qt defines as a macro: they come first.
#pragma push_macro("signals")
#undef signals
#include <libebook/libebook.h>
#pragma pop_macro("signals")

#include "DesktopBooksModule.h"

#include <QHash>
#include <QLoggingCategory>

#include <thread>

namespace {

// Gives the program the desktop's address books as vCard text, takes changed contacts back and
// tells when something changed. The entry point hands out a table of functions; reading, saving
// and watching first ask the session bus whether the registry is running, and do nothing or report
// an error when it is not. Reading and saving open a registry and clients of their own and release
// them before they return. Watching keeps its registry, clients and views on one thread with its
// own GLib context, until unwatch ends and joins that thread.
Q_LOGGING_CATEGORY(lcDesktopBooks, "lw.addressbook.desktop")

constexpr const char *kRegistryName = "org.gnome.evolution.dataserver.Sources5";
// Every contact of a book.
constexpr const char *kAllContacts = "(contains \"x-evolution-any-field\" \"\")";
// No waiting for a remote book to come online: it answers from its cache meanwhile.
constexpr guint32 kConnectWaitSeconds = guint32(-1);

// Takes the pointer by reference, so that g_clear_error frees the error and sets the caller's
// variable to null; the text is copied out before that.
QString takeError(GError *&error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    g_clear_error(&error);
    return text;
}

// The caller owns the returned reference. Null means the registry could not be reached and the
// reason is already logged.
ESourceRegistry *newRegistry()
{
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        qCWarning(lcDesktopBooks).noquote() << "no address-book registry:" << takeError(error);
    }
    return registry;
}

// The returned client is a reference the caller must drop. A failure is logged here, so a caller
// only has to handle the null.
EBookClient *connectBook(ESource *source)
{
    GError *error = nullptr;
    EClient *client = e_book_client_connect_sync(source, kConnectWaitSeconds, nullptr, &error);
    if (!client) {
        qCWarning(lcDesktopBooks).noquote()
            << "cannot open the address book" << e_source_get_display_name(source) << ":"
            << takeError(error);
        return nullptr;
    }
    return E_BOOK_CLIENT(client);
}

// Asks the bus daemon through NameHasOwner, which does not start the registry service. A failure
// on the way counts as not available.
bool available()
{
    // Without a session bus GLib would start one of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return false;
    }
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The call takes over the floating argument variant. GLib checks the reply against "(b)", so
    // the unpacking below can rely on one boolean; without an answer the call fails after 5000 ms.
    GVariant *reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kRegistryName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    // g_variant_get writes a gboolean, which is an int, so a C++ bool could not stand here.
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Books are read one after another on the calling thread. One that cannot be opened or read is
// logged and passed over without a call to `book`, while an empty book does get its call, with
// empty cards.
void read(void *context, bool (*stop)(void *),
          void (*book)(void *, const QString &, const QString &, const QByteArray &))
{
    if (!available()) {
        return;
    }
    ESourceRegistry *registry = newRegistry();
    if (!registry) {
        return;
    }
    GList *sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
    for (GList *l = sources; l && !stop(context); l = l->next) {
        ESource *source = E_SOURCE(l->data);
        EBookClient *client = connectBook(source);
        if (!client) {
            continue;
        }
        GSList *contacts = nullptr;
        GError *error = nullptr;
        if (!e_book_client_get_contacts_sync(client, kAllContacts, &contacts, nullptr, &error)) {
            qCWarning(lcDesktopBooks).noquote()
                << "cannot read the address book" << e_source_get_display_name(source) << ":"
                << takeError(error);
        } else {
            // All contacts go into one byte array of vCard 3.0 texts, each followed by a line
            // break. Every text is an allocation of its own, freed once it is appended.
            QByteArray cards;
            for (GSList *c = contacts; c; c = c->next) {
                gchar *text = e_vcard_to_string(E_VCARD(c->data), EVC_FORMAT_VCARD_30);
                cards += text;
                cards += "\r\n";
                g_free(text);
            }
            g_slist_free_full(contacts, g_object_unref);
            book(context, QString::fromUtf8(e_source_get_uid(source)),
                 QString::fromUtf8(e_source_get_display_name(source)), cards);
        }
        g_object_unref(client);
    }
    // The list holds a reference to each source, so it is freed after the loop, also when `stop`
    // ended the loop early.
    g_list_free_full(sources, g_object_unref);
    g_object_unref(registry);
}

// Works inward from registry to book to client to contact, each released in the branch that got
// it. An empty `error` at the end is what means success, so every failing step has to leave a text
// there.
bool save(const QString &bookUid, const QString &contactUid, const QByteArray &card,
          QString *errorMessage)
{
    QString error;
    if (ESourceRegistry *registry = available() ? newRegistry() : nullptr) {
        if (ESource *source = e_source_registry_ref_source(registry, bookUid.toUtf8().constData())) {
            if (EBookClient *client = connectBook(source)) {
                const QByteArray uid = contactUid.toUtf8();
                EContact *contact = e_contact_new_from_vcard_with_uid(card.constData(), uid.constData());
                // The book finds the contact to replace by its UID, so the given one is set
                // whatever the card itself carries.
                e_contact_set(contact, E_CONTACT_UID, uid.constData());
                GError *gerror = nullptr;
                if (!e_book_client_modify_contact_sync(client, contact, E_BOOK_OPERATION_FLAG_NONE,
                                                       nullptr, &gerror)) {
                    error = QStringLiteral("cannot save the contact in %1: %2")
                                .arg(QString::fromUtf8(e_source_get_display_name(source)),
                                     takeError(gerror));
                }
                g_object_unref(contact);
                g_object_unref(client);
            } else {
                error = QStringLiteral("cannot open the address book %1")
                            .arg(QString::fromUtf8(e_source_get_display_name(source)));
            }
            g_object_unref(source);
        } else {
            error = QStringLiteral("the address book is gone");
        }
        g_object_unref(registry);
    } else {
        error = QStringLiteral("the desktop's address books are not running");
    }
    // `errorMessage` may be null, and it is left untouched on success.
    if (!error.isEmpty() && errorMessage) {
        *errorMessage = error;
    }
    return error.isEmpty();
}

// One running watch. The registry and the books are used only on the thread that executes run(),
// so they need no lock; the callback fields are set before that thread starts.
struct Watcher {
    void (*changedFunction)(void *) = nullptr;
    void *changedContext = nullptr;
    // Declared before the loop, because members are initialised in order and the loop is made on
    // this context.
    GMainContext *context = g_main_context_new();
    GMainLoop *loop = g_main_loop_new(context, FALSE);
    ESourceRegistry *registry = nullptr;
    // A book whose connection or view failed has an entry too, with null pointers.
    struct Watched {
        EBookClient *client = nullptr;
        EBookClientView *view = nullptr;
    };
    QHash<QString, Watched> books; // by the book's uid
    std::thread thread;

    ~Watcher()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
    void changed() { changedFunction(changedContext); }
    void run();
    void watchBooks();
    static void unwatch(Watched &w);
    // Added, modified and removed contacts all end here. What changed is not passed on, only that
    // something did.
    static void onContacts(EBookClientView *, gpointer, gpointer self)
    {
        static_cast<Watcher *>(self)->changed();
    }
    static void onSources(ESourceRegistry *, ESource *, gpointer self)
    {
        // The set of watched books is brought up to date before the change is reported.
        auto *d = static_cast<Watcher *>(self);
        d->watchBooks();
        d->changed();
    }
};

// Handlers are disconnected before the view is stopped, so no signal reaches the Watcher
// meanwhile. Null members are accepted and the entry is left empty.
void Watcher::unwatch(Watched &w)
{
    if (w.view) {
        g_signal_handlers_disconnect_matched(w.view, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                             reinterpret_cast<gpointer>(&onContacts), nullptr);
        e_book_client_view_stop(w.view, nullptr);
        g_object_unref(w.view);
    }
    if (w.client) {
        g_object_unref(w.client);
    }
    w = {};
}

// A view on every enabled book not yet watched; books gone or disabled are let go.
void Watcher::watchBooks()
{
    GList *sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
    QHash<QString, Watched> kept;
    for (GList *l = sources; l; l = l->next) {
        ESource *source = E_SOURCE(l->data);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        // An entry carried over is erased from `books`, so whatever is left there after the loop
        // is no longer enabled. With A and B watched and B and C enabled, B is carried over, C
        // gets a new view and A is let go.
        if (const auto it = books.find(uid); it != books.end()) {
            kept.insert(uid, *it);
            books.erase(it);
            continue;
        }
        Watched w;
        w.client = connectBook(source);
        GError *error = nullptr;
        if (w.client && e_book_client_get_view_sync(w.client, kAllContacts, &w.view, nullptr, &error)) {
            // What the book holds now is read anyway: only later changes matter.
            e_book_client_view_set_flags(w.view, E_BOOK_CLIENT_VIEW_FLAGS_NONE, nullptr);
            for (const char *signal : {"objects-added", "objects-modified", "objects-removed"}) {
                g_signal_connect(w.view, signal, G_CALLBACK(&onContacts), this);
            }
            e_book_client_view_start(w.view, &error);
        }
        // Set by a view that could not be made or started. A failed connection leaves it null, as
        // connectBook has logged that itself.
        if (error) {
            qCWarning(lcDesktopBooks).noquote() << "cannot follow the address book"
                                                << e_source_get_display_name(source) << ":"
                                                << takeError(error);
        }
        kept.insert(uid, w);
    }
    g_list_free_full(sources, g_object_unref);
    for (Watched &gone : books) {
        unwatch(gone);
    }
    books = std::move(kept);
}

void Watcher::run()
{
    // The registry and the views signal on the context that is the thread's default when they
    // are made: ours.
    g_main_context_push_thread_default(context);
    registry = newRegistry();
    if (registry) {
        for (const char *signal : {"source-added", "source-removed", "source-enabled",
                                   "source-disabled", "source-changed"}) {
            g_signal_connect(registry, signal, G_CALLBACK(&onSources), this);
        }
        watchBooks();
        // What changed between the book's first reading and the views' start is told by none.
        changed();
        // Blocks until unwatch quits the loop; the signal handlers run from within this call.
        g_main_loop_run(loop);
        // The registry's handlers go first, so that no source signal can fill `books` again while
        // it is being emptied.
        g_signal_handlers_disconnect_matched(registry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             this);
        for (Watched &w : books) {
            unwatch(w);
        }
        books.clear();
        g_object_unref(registry);
        registry = nullptr;
    }
    g_main_context_pop_thread_default(context);
}

void *watch(void (*changed)(void *), void *context)
{
    if (!available()) {
        return nullptr;
    }
    // The thread is started last, since run() may call `changed` at once. The caller gets the
    // Watcher as an opaque pointer and hands it back to unwatch, which deletes it.
    auto *w = new Watcher;
    w->changedFunction = changed;
    w->changedContext = context;
    w->thread = std::thread([w] { w->run(); });
    return w;
}

void unwatch(void *watcher)
{
    auto *w = static_cast<Watcher *>(watcher);
    if (!w) {
        return;
    }
    // Queued on the loop's context, so that it also ends a loop not yet running.
    g_main_context_invoke(
        w->context,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop *>(loop));
            return G_SOURCE_REMOVE;
        },
        w->loop);
    // Waits until run() has released its views and registry, so `changed` is not called after this
    // returns. For the same reason unwatch must not be called from within `changed`: the thread
    // would wait for itself.
    w->thread.join();
    delete w;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lw_desktop_books_module(
    LwDesktopBooksTable *table, std::size_t size)
{
    // Written only when the sizes agree, so a loader built with a smaller table never has the
    // memory behind it overwritten.
    if (table && size == sizeof(LwDesktopBooksTable)) {
        *table = LwDesktopBooksTable{&available, &read, &save, &watch, &unwatch};
    }
    return LW_DESKTOP_BOOKS_MODULE_VERSION;
}
