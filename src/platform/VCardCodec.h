#pragma once
// vCard reading and writing for Person.
//
// Writing: vCard 3.0 the way the system address book writes it, in UTF-8 with CRLF line ends
// and lines folded at 75 octets: N, FN, ORG (organization;department), typed TEL/EMAIL/ADR/URL
// entries ("type=WORK;type=pref" on the primary one when it was chosen, not merely first), entries with other labels grouped with
// an "itemN.X-ABLabel" line, "itemN.X-ABADR" for an address's country code, X-ABDATE and
// X-ABRELATEDNAMES, X-AIM and the other messaging names, "X-ABShowAs:COMPANY",
// PHOTO (base64), CATEGORIES, REV, X-ABUID and UID. "Custom1"…"Custom9" go out as
// X-LABELWRIGHT-CUSTOM1…9, and the lines a card was read with that the model does not know go
// out unchanged, so that nothing a person holds is lost by a save.
//
// Reading: versions 2.1, 3.0 and 4.0, tolerantly: folded lines, quoted-printable values with
// soft line breaks, CHARSET parameters (through TextEncoding; undeclared 8-bit text is UTF-8
// when valid, else Windows-1252), UTF-16 and UTF-32 files (with or without a byte-order
// mark), escaped commas, semicolons and line breaks, lower-case names and parameters, bare
// 2.1 parameters, several cards in one input, anything between cards ignored, a missing END
// closed by the next BEGIN or the end of the data, BEGIN and END with a group
// ("home.BEGIN:VCARD"), a NUL in place of a line end, a 2.1 value continued with a backslash
// at the line's end, an agent's card nested in a card (passed over, never a card of its own),
// base64-encoded text values, several comma-separated values of an N or ADR component (3.0
// and 4.0; joined by a blank, street values by a line break), and a LABEL (or 4.0's
// ADR;LABEL=) as the street lines of a card whose addresses are empty. A line that cannot be parsed is skipped; a
// card without any usable line gives no person. A logical line longer than kMaxLineBytes, and
// a picture larger than kMaxImageBytes once decoded, are dropped with a warning. A text value
// longer than kMaxFieldBytes as written is cut there (at a character's start) and counted in
// its card's cutValues: a label shows far less, and a runaway value must not cost memory and
// time many times its size further on. Base64 values (pictures, keys) are bounded by the two
// limits above instead. Group cards (KIND:group) give no person.
//
// Stateless; safe to call from any thread.

#include "Person.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace lw {

class VCardCodec
{
public:
    VCardCodec() = delete;

    static constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxImageBytes = 10 * 1024 * 1024;
    static constexpr qsizetype kMaxFieldBytes = 64 * 1024;

    // One card as read, with where it stands in normalized(data).
    struct Card {
        Person person;
        qsizetype begin = 0; // offset of its BEGIN line
        qsizetype end = 0;   // offset just past its END line (or where it was cut off)
        QString uid;         // the X-ABUID or UID it carried; empty when none (the person then
                             // has a fresh id)
        int cutValues = 0;   // values cut to kMaxFieldBytes
    };

    static QByteArray write(const Person &person);
    static QByteArray write(const QList<Person> &persons);

    // Every readable card, in order.
    static QList<Person> read(const QByteArray &data);
    // The first readable card; `cutValues` receives how many of its values were cut.
    static std::optional<Person> readOne(const QByteArray &data, int *cutValues = nullptr);
    // Every readable card with its place; `*normalizedData` receives the bytes the offsets
    // refer to (see normalized()).
    static QList<Card> readCards(const QByteArray &data, QByteArray *normalizedData = nullptr);
    // The same cards handed over one at a time as they are read; `each` answering false stops
    // the reading. Answers whether every card was read.
    static bool readCards(const QByteArray &data, const std::function<bool(Card &&)> &each);

    // The bytes a reader works on: UTF-16 and UTF-32 text converted to UTF-8, a UTF-8
    // byte-order mark dropped, anything else unchanged.
    static QByteArray normalized(const QByteArray &data);
};

} // namespace lw
