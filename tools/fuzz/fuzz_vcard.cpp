// libFuzzer target: vCard files. Every card read must have a place inside the data it was read
// from, and the cards we write of what was read must read back as as many persons.
#include "FuzzSupport.h"

#include "VCardCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray normalized;
    const QList<lw::VCardCodec::Card> cards =
        lw::VCardCodec::readCards(lwfuzz::bytesOf(data, size), &normalized);
    QList<lw::Person> persons;
    for (const lw::VCardCodec::Card &card : cards) {
        if (card.begin < 0 || card.begin > card.end || card.end > normalized.size()) {
            lwfuzz::failCheck("a card's place lies outside its data");
        }
        persons << card.person;
    }
    if (persons.isEmpty()) {
        return 0;
    }
    if (lw::VCardCodec::read(lw::VCardCodec::write(persons)).size() != persons.size()) {
        lwfuzz::failCheck("our vCards do not read back as as many persons");
    }
    return 0;
}
