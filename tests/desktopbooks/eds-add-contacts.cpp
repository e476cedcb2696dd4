// Adds the cards of a vCard file to the desktop's built-in address book, as another contacts
// program would: `eds-add-contacts FILE.vcf`. Prints the uid of each added contact.
#include <libebook/libebook.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: eds-add-contacts FILE.vcf\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "eds-add-contacts: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();

    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        std::fprintf(stderr, "eds-add-contacts: %s\n", error->message);
        return 1;
    }
    ESource *source = e_source_registry_ref_builtin_address_book(registry);
    EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
    if (!client) {
        std::fprintf(stderr, "eds-add-contacts: %s\n", error->message);
        return 1;
    }
    int added = 0;
    const std::string end = "END:VCARD";
    for (std::size_t from = 0;;) {
        const std::size_t begin = all.find("BEGIN:VCARD", from);
        const std::size_t stop = all.find(end, begin == std::string::npos ? from : begin);
        if (begin == std::string::npos || stop == std::string::npos) {
            break;
        }
        const std::string card = all.substr(begin, stop + end.size() - begin);
        from = stop + end.size();
        EContact *contact = e_contact_new_from_vcard(card.c_str());
        gchar *uid = nullptr;
        if (!e_book_client_add_contact_sync(E_BOOK_CLIENT(client), contact,
                                            E_BOOK_OPERATION_FLAG_NONE, &uid, nullptr, &error)) {
            std::fprintf(stderr, "eds-add-contacts: %s\n", error->message);
            return 1;
        }
        std::printf("%s\n", uid);
        g_free(uid);
        g_object_unref(contact);
        ++added;
    }
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    if (added == 0) {
        std::fprintf(stderr, "eds-add-contacts: no card in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
