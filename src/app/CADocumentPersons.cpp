// The current recipient and sender of a document and their merge into its address objects.

#include "CADocument.h"

#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTAddressText.h"
#include "CFTApertureTitleField.h"
#include "CFTPhotosTitleField.h"
#include "CFTCounterField.h"
#include "CFTFileField.h"
#include "CFTiPhotoTitleField.h"
#include "FTHelpers.h"
#include "MergeFieldVocabulary.h"
#include "PersonFieldAccess.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <map>

namespace lw {

namespace {

// Keeps one current person per role, recipient where toFrom is true and sender where it is false,
// and merges it into the document's objects. setCurrentPerson stores a copy, adapts the address
// formats to the person's country and then refills the texts through updateObjectsText, with
// write-back switched off so the merge does not edit the person. The opposite path,
// updatePersonWithAddressText, takes an edited text into the person and can refresh the other
// objects. applyCurrentPerson, replaceObject and changeTextCategory register their own reversal
// for undo. In print mode, address blocks may keep a comma from their earlier text, which the
// MergePutBack code reproduces without a separate merge.
constexpr textCategory kPostalBarcodeCategory = 106;
constexpr textCategory kCountryPartCategory = 104;
constexpr textCategory kApertureTitleCategory = 40;
// setTextCategory treats this value as textCategoryFirstName.
constexpr textCategory kFirstNameAlias = 135;
// Size of the array that updateObjectsText hands out to be filled, and the upper limit for the
// count it accepts back.
constexpr int kMaxCategories = 32;

// Switches the write-back of edited address texts off for the lifetime of the object.
class PersonUpdatesOff
{
public:
    // The destructor sets the switch to true instead of restoring its earlier value. Do not nest
    // these objects: the end of the inner one would turn write-back on while the outer one still
    // lives.
    PersonUpdatesOff() { CAEnvironment::sharedEnvironment().setCanUpdatePerson(false); }
    ~PersonUpdatesOff() { CAEnvironment::sharedEnvironment().setCanUpdatePerson(true); }
    PersonUpdatesOff(const PersonUpdatesOff &) = delete;
    PersonUpdatesOff &operator=(const PersonUpdatesOff &) = delete;
};

CFTComponent::ComponentList respondingObjects(const CFTComponent::ComponentList &list)
{
    return GetRespondingComponentsFromComponents(list, ftSituationContent);
}

// Every page, background list before foreground list.
template <typename Visit> void forEachLayer(const CFTCoreDoc *document, Visit visit)
{
    // Callers may pass ftDocument() unchecked, since without a document nothing is visited. Master
    // sides are not visited at all.
    if (!document) {
        return;
    }
    const int pages = int(document->getSidesCount(false));
    for (int page = 0; page < pages; ++page) {
        for (const bool background : {true, false}) {
            visit(document->GetComponents(page, background, false));
        }
    }
}

// The field class a merge-field kind needs, when it differs from the object's.
std::unique_ptr<CFTComponent> replacementFor(textCategory newKind, textCategory oldKind,
                                             const CFTComponent *style)
{
    // Called with two different kinds. The kinds listed here each need a class of their own,
    // whatever the object was before.
    switch (newKind) {
    case textCategoryFileData:
        return std::make_unique<CFTFileField>(style);
    case textCategoryCounter:
        return std::make_unique<CFTCounterField>(style);
    case textCategoryIPhotoTitle:
        return std::make_unique<CFTiPhotoTitleField>(style);
    case kApertureTitleCategory:
        return std::make_unique<CFTApertureTitleField>(style);
    case textCategoryPhotosTitle:
        return std::make_unique<CFTPhotosTitleField>(style);
    default:
        break;
    }
    // Leaving one of the special kinds for an ordinary one needs a plain address text again, for
    // example from counter to first name. Between two ordinary kinds the result is null and the
    // object can stay.
    if (oldKind == textCategoryCounter || oldKind == textCategoryFileData ||
        oldKind == textCategoryIPhotoTitle || oldKind == kApertureTitleCategory ||
        oldKind == textCategoryPhotosTitle) {
        return std::make_unique<CFTAddressText>(style);
    }
    return nullptr;
}

// Where an object stands directly on a page (not inside a group or block).
struct Place {
    int page = -1;
    bool background = false;
};

// The document must not be null. An object that is not listed directly on a page gives no place,
// which setTextCategory takes as a reason not to replace it.
std::optional<Place> placeOf(const CFTCoreDoc *document, const CFTComponent *object)
{
    const int pages = int(document->getSidesCount(false));
    for (int page = 0; page < pages; ++page) {
        for (const bool background : {true, false}) {
            const auto &list = document->GetComponents(page, background, false);
            if (std::find(list.begin(), list.end(), object) != list.end()) {
                return Place{page, background};
            }
        }
    }
    return std::nullopt;
}

// The country whose address format the object takes for the person: the block's own fixed
// country, else the person's country for the object's address type, else the default country.
QString formatCountryOf(const CFTComponent *object, const Person *person,
                        const CADocument *document)
{
    const auto *block = dynamic_cast<const CFTAAddressPanel *>(object);
    // A block set to the automatic country key is treated like one without a country, so the
    // person decides.
    if (block && !block->countryCode().isEmpty() &&
        block->countryCode() != CDDString(CAddressFormatController::autoCountryKey())) {
        return block->countryCode().getData();
    }
    const CFTComponent *countryText = object->GetObjectForTextCategory(textCategoryCountry);
    // An object without a country text is looked up under the work address.
    const addressType type = countryText ? countryText->GetAddressType() : addressTypeWork;
    const QString text =
        stringForPersonCategory(person, type, textCategoryCountry, object->IsPreferredAddress());
    // Most persons name no country; the lookup of a null text answers null anyway.
    QString country = text.isEmpty()  ? QString()
                      : document      ? document->countryCodeFor(text)
                                      : CAEnvironment::getCountryCodeFromString(text);
    // Reached both for a person without a country and for a country text that yields no code.
    if (country.isEmpty()) {
        country = CAEnvironment::defaultCountry();
    }
    return country;
}

// Whether a field of the block ends with the comma a merge in print mode keeps.
bool endsWithComma(const CFTAAddressPanel &block)
{
    const QString comma = QStringLiteral(",");
    for (int i = 0; i < block.memberCount(); ++i) {
        const CFTText *member = block.memberAt(i);
        const CDDString text(member ? member->GetTextData() : QString());
        // A text counts as having the comma when taking one away changes it. A missing member
        // gives an empty text, which stays the same.
        if (CDDString::createStringByRemovingString(comma, text) != text) {
            return true;
        }
    }
    return false;
}

// The put-back person's field of the block's kind: empty, or ending with a comma.
const MergePutBack::Field &putBackField(MergePutBack &putBack, const CFTComponent *block,
                                        addressType type, bool preferred, textCategory category)
{
    // Answers are kept in putBack.fields, so each combination of block, kind, address type and
    // preference is worked out once. The returned reference points into that container, so read it
    // before another field is added.
    for (const MergePutBack::Field &field : putBack.fields) {
        if (field.block == block && field.category == category && field.type == type &&
            field.preferred == preferred) {
            return field;
        }
    }
    const CDDString text(stringForPersonCategory(putBack.person, type, category, preferred));
    // The two flags are never both set: an empty text has no comma. "Berlin," gives only the comma
    // flag, and "Berlin" gives neither.
    const bool empty = text.isEmpty();
    const bool comma =
        !empty && CDDString::createStringByRemovingString(QStringLiteral(","), text) != text;
    return putBack.fields.emplace_back(
        MergePutBack::Field{block, type, preferred, category, empty, comma});
}

} // namespace

// The result points into the document's own member, so what it shows changes with the next person
// set for that role. It is null when the role has no person.
const Person *CADocument::currentPerson(bool toFrom) const
{
    const std::optional<Person> &person = toFrom ? m_currentPersonTo : m_currentPersonFrom;
    return person ? &*person : nullptr;
}

const Person *CADocument::setCurrentPerson(const std::optional<Person> &person, bool toFrom,
                                           bool updateStrings, bool updateFormat, bool keepCommas)
{
    // The document keeps its own copy, never the caller's record.
    std::optional<Person> &kept = toFrom ? m_currentPersonTo : m_currentPersonFrom;
    kept = person;
    const Person *stored = currentPerson(toFrom);
    // Formats go before texts, so the texts are set into objects that already have their new
    // format.
    if (updateFormat) {
        updateObjectsFormatWithPerson(stored, toFrom);
    }
    if (updateStrings) {
        // Limited to this block, so write-back is on again as soon as the texts are set.
        const PersonUpdatesOff off;
        updateObjectsTextWithPerson(stored, toFrom, keepCommas);
    }
    return stored;
}

// Clones the format of each object of the role that has one. Shared pointers let the snapshot be
// copied into an undo step, and the object pointers in it serve as keys that must be checked
// before use.
CADocument::FormatSnapshot CADocument::roleFormats(bool toFrom) const
{
    FormatSnapshot formats;
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        for (CFTComponent *object : respondingObjects(list)) {
            if (object->GetToFrom() != toFrom) {
                continue;
            }
            if (const CAddressFormat *format = object->getFormat()) {
                formats.emplace_back(object, std::shared_ptr<CAddressFormat>(format->clone()));
            }
        }
    });
    return formats;
}

// Serves both a new person and its undo. Without a snapshot the formats are derived from the
// person; with one, the kept formats are put back and not derived again.
void CADocument::applyCurrentPerson(const std::optional<Person> &person, bool toFrom,
                                    const FormatSnapshot *formats)
{
    const Person *former = currentPerson(toFrom);
    // A real copy is needed, because `former` points into the member that setCurrentPerson
    // overwrites below.
    const std::optional<Person> oldPerson = former ? std::optional<Person>(*former) : std::nullopt;
    const FormatSnapshot oldFormats = roleFormats(toFrom);
    // Person and formats are captured before anything changes. Running the step comes back here,
    // which registers the opposite step for redo.
    undoManager().registerUndo(this, [this, oldPerson, toFrom, oldFormats] {
        applyCurrentPerson(oldPerson, toFrom, &oldFormats);
    });
    if (formats) {
        // Only objects still in the document get their kept format back.
        const FormatSnapshot present = roleFormats(toFrom);
        for (const auto &[object, format] : *formats) {
            const auto *kept = object; // clang 14 cannot capture a structured binding
            const bool stillThere = std::any_of(present.begin(), present.end(),
                                                [&](const auto &p) { return p.first == kept; });
            // The kept pointer is compared but not used until it is found among the present
            // objects, since the object may have been deleted since. One that has changed role or
            // lost its format is passed over too.
            if (stillThere && format) {
                object->setFormat(format.get(), 0);
            }
        }
    }
    // With a snapshot the format update is skipped; it would overwrite the formats just restored.
    setCurrentPerson(person, toFrom, true, formats == nullptr);
    updateDocView();
}

// The action name is set after applyCurrentPerson, which registers the step it belongs to.
void CADocument::changeCurrentPerson(const std::optional<Person> &person, bool toFrom)
{
    applyCurrentPerson(person, toFrom, nullptr);
    undoManager().setActionName(Strings::vm(QStringLiteral("CHANGE_PERSON")));
}

// Picks the role a person change should apply to. The majority in the selection decides, and a tie
// goes to the recipient: two of each gives true. If no selected object counts, the first page
// decides, and the sender is chosen only when it has sender controls and no recipient controls.
bool CADocument::activeToFrom(const CFTComponent::ComponentList &selection) const
{
    int recipients = 0;
    int senders = 0;
    for (const CFTComponent *object : selection) {
        if (!object || object->GetTextCategory() == textCategoryReserved12) {
            continue;
        }
        (object->GetToFrom() ? recipients : senders) += 1;
    }
    if (recipients + senders > 0) {
        return recipients >= senders;
    }
    if (hasAddressControls(true)) {
        return true;
    }
    return !hasAddressControls(false);
}

// A shortcut for merging putBack.person and then this person in print mode: each block field is
// set once, with the comma it would have had after both merges. Unlike setCurrentPerson it leaves
// the formats alone.
const Person *CADocument::setCurrentPersonOverPutBack(const std::optional<Person> &person,
                                                      bool toFrom, MergePutBack &putBack)
{
    std::optional<Person> &kept = toFrom ? m_currentPersonTo : m_currentPersonFrom;
    kept = person;
    const Person *stored = currentPerson(toFrom);
    const PersonUpdatesOff off;
    updateObjectsTextWithPerson(stored, toFrom, true, &putBack);
    return stored;
}

// Asks each object which kinds it contains and sets the person's text for each. The role is not
// checked here; toFrom is passed to SetString2 with every text.
void CADocument::updateObjectsText(const CFTComponent::ComponentList &objects, const Person *person,
                                   bool toFrom, bool keepCommas, MergePutBack *putBack)
{
    // Commas are kept only in print mode and only if the caller asks for it. Without both, the
    // put-back information is ignored as well.
    const bool keepComma = m_printMode && keepCommas;
    // Putting texts back matters only where a block keeps commas (print mode).
    MergePutBack *putBackFirst = keepComma && putBack && putBack->person ? putBack : nullptr;
    const QString comma = QStringLiteral(",");
    for (CFTComponent *object : respondingObjects(objects)) {
        const bool block = putBackFirst && object->getClassID() == kClassIDAddressPanel &&
                           dynamic_cast<const CFTAAddressPanel *>(object);
        const addressType type = object->GetAddressType();
        const bool preferred = object->IsPreferredAddress();
        textCategory categories[kMaxCategories];
        // The reported count is forced into 0 to 32, so the loop cannot run past the array even if
        // the object reports more kinds or a negative number.
        const int count = std::clamp(object->GetContainTextCategories(categories, kMaxCategories),
                                     0, kMaxCategories);
        for (int i = 0; i < count; ++i) {
            const textCategory category = categories[i];
            if (category == textCategoryPlainText) {
                continue;
            }
            if (category == kPostalBarcodeCategory) {
                // A barcode has no single text of its own in the person. Its three parts are sent
                // one after another, each marked with the barcode kind as the one it is meant for.
                for (const textCategory part :
                     {textCategoryZIP, textCategoryCountry, textCategoryStreet}) {
                    const QString text = stringForPersonCategory(person, type, part, preferred);
                    object->SetString2(toFrom, part, type, CDDString(text), kPostalBarcodeCategory,
                                       false);
                }
                continue;
            }
            const QString text = stringForPersonCategory(person, type, category, preferred);
            // A kind listed again is set over what its first refill just wrote.
            if (block && std::find(categories, categories + i, category) == categories + i) {
                // The put-back field would be empty (no comma to keep), end with a comma
                // (the field keeps one whatever it showed) or show the field's comma.
                const MergePutBack::Field &back =
                    putBackField(*putBackFirst, object, type, preferred, category);
                const bool backEmpty = back.empty;
                const bool backComma = back.comma;
                CDDString value(text);
                // If the put-back text was "Berlin," and the new one is "Paris", the comma is
                // joined to the new text here. An empty new text gets none.
                if (backComma && !value.isEmpty()) {
                    value = CDDString::createStringByAppendingString(comma, CDDString(comma),
                                                                     value, true, true);
                }
                // The field's present comma is to be kept only if the put-back text is neither
                // empty nor ends with a comma. An empty one would have cleared the field first,
                // and a comma has already been added above.
                object->SetString2(toFrom, category, type, value, textCategoryNone,
                                   !backEmpty && !backComma);
                continue;
            }
            object->SetString2(toFrom, category, type, CDDString(text), textCategoryNone,
                               keepComma);
        }
    }
}

// The same putBack goes to every layer, so its stored answers build up over the whole document.
void CADocument::updateObjectsTextWithPerson(const Person *person, bool toFrom, bool keepCommas,
                                             MergePutBack *putBack)
{
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        if (!list.empty()) {
            updateObjectsText(list, person, toFrom, keepCommas, putBack);
        }
    });
}

void CADocument::updateObjectsFormatWithPerson(const Person *person, bool toFrom)
{
    CAddressFormatController *controller = nullptr;
    try {
        // Getting the controller may throw. The formats then stay as they are, and
        // setCurrentPerson still goes on to the texts.
        controller = &CAddressFormatController::sharedAddressFormatController();
    } catch (const std::exception &failure) {
        qWarning() << "Address formats unavailable:" << failure.what();
        return;
    }
    // The objects of one role mostly share a country: each country's format is built once.
    std::map<QString, std::unique_ptr<CAddressFormat>> countryFormats;
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        for (CFTComponent *object : respondingObjects(list)) {
            if (object->GetToFrom() != toFrom) {
                continue;
            }
            const QString country = formatCountryOf(object, person, this);
            auto found = countryFormats.find(country);
            // A null result is stored too, so a country without a format is asked for once per
            // call and its objects are skipped each time.
            if (found == countryFormats.end()) {
                found = countryFormats
                            .emplace(country,
                                     controller->formatWithTemplate(QString(), country, false, 1))
                            .first;
            }
            const CAddressFormat *countryFormat = found->second.get();
            if (!countryFormat) {
                continue;
            }
            // An object with a format keeps it apart from the country part. The work is done on a
            // clone, so the object's own format is untouched until setFormat below.
            if (const CAddressFormat *own = object->getFormat()) {
                std::unique_ptr<CAddressFormat> format(own->clone());
                if (!format) {
                    continue;
                }
                // setFormat gives back a pointer that this code has to free, hence the delete.
                delete format->setFormat(kCountryPartCategory, countryFormat, false);
                // The clone is freed at the end of this block, so the object must not hold on to
                // the pointer it is given. The same goes for formats from the map, which are freed
                // when the method returns.
                object->setFormat(format.get(), 0);
            } else {
                // An object without a format takes the whole format of the country, not just its
                // country part.
                object->setFormat(countryFormat, 0);
            }
        }
    });
}

// Works without a document, so the country text is looked up directly instead of through the memo.
// A null object gives the default country.
QString CADocument::formatCountryFor(const CFTComponent *object, const Person *person)
{
    return object ? formatCountryOf(object, person, nullptr) : CAEnvironment::defaultCountry();
}

// One entry per object of the role, in layer order and with repeats, so the lists for two persons
// can be compared entry by entry while the objects stay the same.
QStringList CADocument::formatCountriesForPerson(const Person *person, bool toFrom) const
{
    QStringList countries;
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        for (const CFTComponent *object : respondingObjects(list)) {
            if (object->GetToFrom() == toFrom) {
                countries.append(formatCountryOf(object, person, this));
            }
        }
    });
    return countries;
}

QString CADocument::countryCodeFor(const QString &text) const
{
    CountryCodeMemo &memo = m_countryCodeMemo;
    const quint64 generation = MergeFieldVocabulary::generation();
    // The memo holds one text. Asking for "France" ten times in a row looks it up once, but
    // France, Italy, France takes three lookups. A changed vocabulary generation makes the entry
    // stale, and `known` keeps the initial state from passing as an answer for an empty text.
    if (!memo.known || memo.generation != generation || memo.text != text) {
        memo.code = CAEnvironment::getCountryCodeFromString(text);
        memo.text = text;
        memo.generation = generation;
        memo.known = true;
    }
    return memo.code;
}

void CADocument::updateTextDependentObjectsWithPerson(const Person *person, bool toFrom)
{
    // In print mode an address block keeps the comma its present text ends with, so its texts
    // carry over into the next merge; every other object's merge ignores what it held.
    if (!m_printMode) {
        return;
    }
    // Needed here because updateObjectsText does not switch write-back off itself.
    const PersonUpdatesOff off;
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        CFTComponent::ComponentList blocks;
        for (CFTComponent *object : respondingObjects(list)) {
            const auto *block = object->getClassID() == kClassIDAddressPanel
                                    ? dynamic_cast<const CFTAAddressPanel *>(object)
                                    : nullptr;
            // Without a person every field would be emptied, which a following merge reads
            // only as "no comma to keep": nothing to do while none ends with one.
            if (block && (person || endsWithComma(*block))) {
                // Blocks of both roles are collected; toFrom is passed on with the texts instead
                // of being tested here.
                blocks.push_back(object);
            }
        }
        if (!blocks.empty()) {
            updateObjectsText(blocks, person, toFrom);
        }
    });
}

// Takes the comma off the block fields of one role, so that the next merge in print mode finds
// none to keep. The person is not changed.
void CADocument::dropKeptCommas(bool toFrom)
{
    const QString comma = QStringLiteral(",");
    const PersonUpdatesOff off;
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        for (CFTComponent *object : respondingObjects(list)) {
            auto *block = object->getClassID() == kClassIDAddressPanel
                              ? dynamic_cast<CFTAAddressPanel *>(object)
                              : nullptr;
            if (!block || block->GetToFrom() != toFrom || !endsWithComma(*block)) {
                continue;
            }
            for (int i = 0; i < block->memberCount(); ++i) {
                CFTText *member = block->memberAt(i);
                const CDDString text(member ? member->GetTextData() : QString());
                const CDDString plain = CDDString::createStringByRemovingString(comma, text);
                // A difference also proves that `member` is not null, because a missing member
                // gives an empty text that removal leaves alone. That makes the calls on it below
                // valid.
                if (plain != text) {
                    // The field is addressed by its own kind and address type, and the final false
                    // keeps the comma from being retained again.
                    block->SetString2(toFrom, member->GetTextCategory(), member->GetAddressType(),
                                      plain, textCategoryNone, false);
                }
            }
        }
    });
}

// Writes the text shown by one object into the current person of its role. With updateOtherStrings
// the other objects follow, provided the person accepted the value.
void CADocument::updatePersonWithAddressText(CFTComponent *text, bool updateOtherStrings)
{
    if (!text) {
        return;
    }
    const textCategory category = text->GetTextCategory();
    if (category == textCategoryNone || category == textCategoryPlainText) {
        return;
    }
    const bool toFrom = text->GetToFrom();
    addressType type = text->GetAddressType();
    // Separates an object without a text, which leaves the person alone, from one whose text is
    // empty, which is written like any other value.
    const std::optional<QString> shown =
        text->GetText() ? std::optional<QString>(text->GetTextData()) : std::nullopt;

    // An empty person is created when the role has none, without touching formats or texts. The
    // dereference below relies on it.
    if (!currentPerson(toFrom)) {
        setCurrentPerson(Person(), toFrom, false, false);
    }
    Person *person = toFrom ? &*m_currentPersonTo : &*m_currentPersonFrom;
    if (text->IsPreferredAddress()) {
        // Only to learn which entry the preferred address really is.
        addressType used = type;
        // The text returned is ignored; the call is made for `used`, which starts as the object's
        // own type in case the lookup leaves it unset.
        stringForPersonCategory(person, type, category, true, &used);
        type = used;
    }
    if (!shown || !setStringForPersonCategory(person, *shown, type, category) ||
        !updateOtherStrings) {
        return;
    }
    // A new country can change the address format, so formats and texts are both redone. For other
    // kinds refilling the texts is enough.
    if (category == textCategoryCountry) {
        // Copied first because `person` points into the very member that setCurrentPerson assigns
        // to.
        const Person updated = *person;
        setCurrentPerson(updated, toFrom, true, true);
    } else {
        updateObjectsTextWithPerson(person, toFrom);
    }
}

void CADocument::updatePersonWithComponent(CFTComponent *object)
{
    if (!object) {
        return;
    }
    if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
        for (int i = 0; i < block->memberCount(); ++i) {
            if (auto *field = dynamic_cast<CFTAddressText *>(block->memberAt(i))) {
                // The other objects are not refreshed here. A refill in the middle of the loop
                // would overwrite edited fields that have not been read yet with the person's old
                // values.
                updatePersonWithAddressText(field, false);
            }
        }
        block->setNeedAutoExpand(true);
    } else if (object->getClassID() == kClassIDAddressText) {
        // A single address text has no fields still waiting to be read, so the other objects can
        // be refreshed at once.
        updatePersonWithAddressText(object, true);
    }
}

// Returns the object that now carries the kind, which may be a new one in place of the argument.
// Callers must go on with the returned pointer.
CFTComponent *CADocument::setTextCategory(textCategory category, CFTComponent *object)
{
    CFTCoreDoc *document = ftDocument();
    if (!object || !document) {
        return object;
    }
    // The alias is resolved before the comparison, so choosing it for an object that is already a
    // first name changes nothing.
    const textCategory wanted = category == kFirstNameAlias ? textCategoryFirstName : category;
    const textCategory current = object->GetTextCategory();
    if (current == wanted) {
        return object;
    }
    object->endEditText();

    // A kind of another class replaces the object where it stands. Both changes are undo
    // steps, so no step is ever left pointing at an object that is gone; the replaced object
    // waits on the document's release list for an undo.
    CFTComponent *target = object;
    // An object inside a group or block has no place of its own on the page. It keeps its class,
    // and just its kind is changed.
    const std::optional<Place> place = placeOf(document, object);
    std::unique_ptr<CFTComponent> replacement =
        place ? replacementFor(wanted, current, object) : nullptr;
    if (replacement) {
        replacement->Copy(object);
        // Ownership leaves the unique_ptr here, and replaceObject then adds the object to the
        // document.
        target = replacement.release();
        replaceObject(object, target, place->page, place->background);
    }
    // Runs after the replacement, so undo, going backwards, first resets the kind on the new
    // object and then swaps the old one back in.
    changeTextCategory(target, wanted);
    return target;
}

void CADocument::replaceObject(CFTComponent *from, CFTComponent *to, int page, bool background)
{
    CFTCoreDoc *document = ftDocument();
    // The new object is added while `from` is still in the list, because `from` is passed along as
    // the reference for the position. Deleting first would lose that place.
    document->AddObject(to, page, background, false, 0, from);
    document->DeleteObject(from, page, background, false);
    // The step calls this method with the two objects exchanged, which registers the opposite
    // exchange for redo.
    undoManager().registerUndo(
        this, [this, from, to, page, background] { replaceObject(to, from, page, background); });
}

void CADocument::changeTextCategory(CFTComponent *object, textCategory category)
{
    // Read before the change, since the undo step needs the former kind. That step comes back
    // through this method, so undoing refills the text as well.
    const textCategory previous = object->GetTextCategory();
    undoManager().registerUndo(this,
                               [this, object, previous] { changeTextCategory(object, previous); });
    object->SetTextCategory(category);
    const PersonUpdatesOff off;
    const bool toFrom = object->GetToFrom();
    // Just this object is refilled, from the current person of its own role, so that it shows the
    // text of its new kind.
    updateObjectsText({object}, currentPerson(toFrom), toFrom);
}

bool CADocument::hasAddressPannels(bool toFrom) const
{
    bool found = false;
    forEachLayer(ftDocument(), [&](const CFTComponent::ComponentList &list) {
        for (const CFTComponent *object : respondingObjects(list)) {
            // forEachLayer cannot be stopped early, so once a block is found the remaining objects
            // are merely passed over.
            found = found ||
                    (object->getClassID() == kClassIDAddressPanel && object->GetToFrom() == toFrom);
        }
    });
    return found;
}

// Narrower in place and wider in kind than hasAddressPannels: it looks at the foreground of the
// first page alone, but accepts any object with a suitable text kind.
bool CADocument::hasAddressControls(bool toFrom) const
{
    if (!ftDocument()) {
        return false;
    }
    for (const CFTComponent *object : ftDocument()->GetComponents(0, false, false)) {
        // A null object is given the kind textCategoryNone, so the test below fails before the
        // object is used.
        const textCategory category = object ? object->GetTextCategory() : textCategoryNone;
        if (category != textCategoryReserved12 && category != textCategoryNone &&
            object->GetToFrom() == toFrom) {
            return true;
        }
    }
    return false;
}

// This and the two methods below pass the call on to the core document and do nothing when there
// is none.
void CADocument::resetObjects() const
{
    if (ftDocument()) {
        ftDocument()->resetObjects();
    }
}

void CADocument::clearObjects() const
{
    if (ftDocument()) {
        ftDocument()->clearObjects();
    }
}

// The label number is passed on as it is, with no range check here.
void CADocument::setValueObjects(int labelNumber) const
{
    if (ftDocument()) {
        ftDocument()->setValueObjects(labelNumber);
    }
}

} // namespace lw
