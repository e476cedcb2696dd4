/*
 * Turns what the preferences window shows into stored settings and back. Constructing a controller
 * copies the flag settings into members; the flag setters change member and stored value together,
 * while pop-up values, country, font and the Intelligent Mail numbers are read from or written to
 * the store directly. Some setters refresh open documents at once, and the rest rely on the
 * refresh made when the window closes. The Intelligent Mail fields pass a check first, then are
 * padded to widths that depend on the Mailer ID, so that reading them back picks the same widths.
 */
#include "CAPreferencesController.h"

#include "AddressBook.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAddressFormatController.h"
#include "MeasurementUnits.h"
#include "PersonFieldAccess.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QFontDatabase>
#include <QHash>

#include <algorithm>

namespace lw {

namespace {

const QString kConvertToLinearAddress = QStringLiteral("FTConvertToLinearAddress");
// This key and the vector printing key hold the opposite of their check boxes, which ask to hide
// commas and to print as a raster image.
const QString kCommaDelimitedAddress = QStringLiteral("FTCommaDelimitedAddress");
const QString kVectorPrinting = QStringLiteral("FTVectorPrinting");
const QString kAddressAutoResize = QStringLiteral("FTAddressAutoResize");

UserDefaults &defaultsPreferencesController()
{
    return UserDefaults::shared();
}

// Goes through a number, so existing leading zeros are dropped before the padding: "42" at width 6
// gives "000042", "000123456" at width 6 gives "123456". Empty text reads as 0 and becomes all
// zeros. The width is a minimum; a longer number is not cut.
QString zeroPadded(const QString &digits, int width)
{
    return QString::number(digits.toLongLong()).rightJustified(width, QLatin1Char('0'));
}

// The Mailer ID is 6 digits below 7 characters, else 9; the serial number takes the rest of
// the 15 digits.
bool shortMailerIdentifier(const QString &mailerText)
{
    return mailerText.size() < 7;
}

} // namespace

CAPreferencesController &CAPreferencesController::sharedPreferencesController()
{
    static CAPreferencesController *shared = [] {
        // The provider below keeps this raw pointer, so the controller has to live as long as the
        // address code may ask for the flag. Controllers made directly with the constructor
        // install no provider.
        auto *controller = new CAPreferencesController;
        // The address code reads the flag of the one controller of the run.
        setLinearAddressProvider([controller] { return controller->isConvertToLinearAddress(); });
        return controller;
    }();
    return *shared;
}

CAPreferencesController::CAPreferencesController()
{
    // The fallback values here match the member initialisers in the header; change them together.
    UserDefaults &d = defaultsPreferencesController();
    m_convertToLinearAddress = d.boolean(kConvertToLinearAddress, false);
    m_commaDelimitedAddress = d.boolean(kCommaDelimitedAddress, true);
    m_vectorPrinting = d.boolean(kVectorPrinting, true);
    m_addressAutoResize = d.boolean(kAddressAutoResize, false);
    // These three are copies too: a change made straight through the environments does not reach a
    // controller that already exists.
    m_suppressCountryField = CAEnvironment::isSuppressCountryField();
    m_edgeSnap = CCEnvironment::edgeComponentsSnapping();
    m_centerSnap = CCEnvironment::centerComponentsSnapping();
}

// The numbers are the stored values, and setStartingDocument() accepts just this range, so a new
// entry needs both changed.
QList<CAPreferencesController::ValueItem> CAPreferencesController::startingDocumentValues()
{
    return {{0, Strings::vm(QStringLiteral("Assistant"))},
            {1, Strings::vm(QStringLiteral("Label"))},
            {2, Strings::vm(QStringLiteral("Envelope"))},
            {3, Strings::vm(QStringLiteral("Postcard"))}};
}

QList<CAPreferencesController::ValueItem> CAPreferencesController::measurementUnitsValues()
{
    return {{cardUnitsMillimeters, Strings::vm(QStringLiteral("Millimeters"))},
            {cardUnitsCentimeters, Strings::vm(QStringLiteral("Centimeters"))},
            {cardUnitsInches, Strings::vm(QStringLiteral("Inches"))},
            {cardUnitsPoints, Strings::vm(QStringLiteral("Points"))}};
}

QList<CAPreferencesController::ValueItem> CAPreferencesController::autosavingDelayIntervals()
{
    // Our autosave timer stops at 0, so "Never" stays on offer.
    return {{0, Strings::vm(QStringLiteral("Never"))},
            {30, Strings::vm(QStringLiteral("Every 30 seconds"))},
            {60, Strings::vm(QStringLiteral("Every minute"))},
            {300, Strings::vm(QStringLiteral("Every 5 minutes"))},
            {600, Strings::vm(QStringLiteral("Every 10 minutes"))}};
}

QStringList CAPreferencesController::paneIdentifiers()
{
    return {QStringLiteral("General"), QStringLiteral("Address Panel"),
            QStringLiteral("Printing")};
}

int CAPreferencesController::paneIndex(int requested)
{
    const int count = int(paneIdentifiers().size());
    // The remainder of a negative number is negative in C++, hence the added count: with three
    // panes, -1 gives -1 + 3 = 2, the last pane, and 4 gives 1.
    return ((requested % count) + count) % count;
}

int CAPreferencesController::startingDocument() const
{
    return CAEnvironment::startingDocument();
}

void CAPreferencesController::setStartingDocument(int kind)
{
    if (kind >= 0 && kind <= 3) {
        CAEnvironment::setStartingDocument(kind);
    }
}

int CAPreferencesController::measurementUnits() const
{
    return CCEnvironment::measurementUnits();
}

void CAPreferencesController::setMeasurementUnits(int units)
{
    CCEnvironment::setMeasurementUnits(units);
}

QString CAPreferencesController::addressBookFolder()
{
    return AddressBook::configuredFolder();
}

void CAPreferencesController::setAddressBookFolder(const QString &folder)
{
    // An empty folder leaves the present one in use.
    if (folder.isEmpty()) {
        return;
    }
    defaultsPreferencesController().setString(AddressBook::kFolderKey, folder);
    AddressBook::shared().setFolder(folder);
}

int CAPreferencesController::autosavingDelay() const
{
    return int(CCEnvironment::autosavingDelay());
}

void CAPreferencesController::setAutosavingDelay(int seconds)
{
    CCEnvironment::setAutosavingDelay(seconds);
}

void CAPreferencesController::setEdgeSnap(bool ticked)
{
    // The getter reads the member alone, so member and setting have to change together.
    m_edgeSnap = ticked;
    CCEnvironment::setEdgeComponentsSnapping(ticked);
}

void CAPreferencesController::setCenterSnap(bool ticked)
{
    m_centerSnap = ticked;
    CCEnvironment::setCenterComponentsSnapping(ticked);
}

void CAPreferencesController::setConvertToLinearAddress(bool ticked)
{
    // The member is set before the refresh because the installed provider answers from it; with
    // the order reversed, an address laid out during the refresh could still get the old flag.
    m_convertToLinearAddress = ticked;
    defaultsPreferencesController().setBoolean(kConvertToLinearAddress, ticked);
    validateDocumentsView();
}

void CAPreferencesController::setSuppressCountryField(bool ticked)
{
    // Open documents are not refreshed here, unlike after the linear address flag; that waits for
    // windowWillClose().
    m_suppressCountryField = ticked;
    CAEnvironment::setSuppressCountryField(ticked);
}

void CAPreferencesController::setHideSeparatingCommas(bool ticked)
{
    m_commaDelimitedAddress = !ticked;
    defaultsPreferencesController().setBoolean(kCommaDelimitedAddress, !ticked);
}

void CAPreferencesController::setAddressAutoResize(bool ticked)
{
    m_addressAutoResize = ticked;
    defaultsPreferencesController().setBoolean(kAddressAutoResize, ticked);
}

void CAPreferencesController::setPrintAsRasterImage(bool ticked)
{
    m_vectorPrinting = !ticked;
    defaultsPreferencesController().setBoolean(kVectorPrinting, !ticked);
}

void CAPreferencesController::setRememberLastSerialNumber(bool ticked)
{
    CAEnvironment::setOneCodeRememberLastSerialNumber(ticked);
}

bool CAPreferencesController::rememberLastSerialNumber()
{
    return CAEnvironment::isOneCodeRememberLastSerialNumber();
}

QList<QPair<QString, QString>> CAPreferencesController::countryChoices()
{
    QHash<QString, QString> list;
    CAddressFormatController::sharedAddressFormatController().getCountryList(list);
    QList<QPair<QString, QString>> choices;
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        choices.append({it.key(), it.value()});
    }
    // The hash has no defined order, so the list must be sorted before it is shown or searched.
    std::sort(choices.begin(), choices.end(), [](const auto &a, const auto &b) {
        const int byName = a.second.compare(b.second, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.first < b.first; // a stable order for equal names
    });
    return choices;
}

bool CAPreferencesController::changeCountry(const QString &name)
{
    for (const auto &[code, countryName] : countryChoices()) {
        // The comparison is exact, including case. When two codes share a name, the lower code
        // wins, since the sort puts it first.
        if (countryName == name) {
            CAEnvironment::setDefaultCountry(code);
            validateDocumentsView();
            return true;
        }
    }
    return false;
}

// Gives an empty string when the default code is not in the country list.
QString CAPreferencesController::defaultCountryName()
{
    const QString code = CAEnvironment::defaultCountry();
    for (const auto &[choiceCode, name] : countryChoices()) {
        if (choiceCode == code) {
            return name;
        }
    }
    return {};
}

QString CAPreferencesController::fontDescription(const QFont &font)
{
    return QStringLiteral("%1 - %2").arg(font.family()).arg(font.pointSizeF(), 0, 'f', 1);
}

void CAPreferencesController::changeDefaultFont(const QFont *font)
{
    QFont chosen;
    if (font) {
        chosen = *font;
    } else {
        chosen = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        chosen.setPointSizeF(10.0);
    }
    // The font is stored before the refresher runs, so a refresher that reads the setting finds
    // the new one.
    CCEnvironment::setDefaultFont(chosen);
    // Calling an empty std::function throws, and the refresher is optional.
    if (m_defaultFontRefresher) {
        m_defaultFontRefresher();
    }
}

// Keeps ASCII digits and skips everything else, including digits of other scripts: "12a34" with
// length 3 gives "123". The length is tested after a digit is added, so it must be at least 1 to
// have an effect.
QString CAPreferencesController::numericOnly(const QString &text, int length)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
            if (digits.size() == length) {
                break;
            }
        }
    }
    return digits;
}

int CAPreferencesController::verifyOneCodeSettings(const OneCodeFields &fields)
{
    int invalid = 0;
    // Text that is not all digits would read as 0 and be stored as zeros: it is refused.
    const auto digitsOnly = [](const QString &s) { return numericOnly(s, int(s.size())) == s; };
    const qint64 barcode = fields.barcodeIdentifier.toLongLong();
    // The last digit may be 0 to 4 only: 94 is accepted, 95 is refused. Leading zeros do not
    // matter, as the value is compared.
    if (!digitsOnly(fields.barcodeIdentifier) || barcode > 99 || barcode % 10 > 4) {
        invalid |= kInvalidBarcodeIdentifier;
    }
    if (!digitsOnly(fields.serviceTypeIdentifier) ||
        fields.serviceTypeIdentifier.toLongLong() >= 1000) {
        invalid |= kInvalidServiceType;
    }
    const int mailerLength = int(fields.mailerIdentifier.size());
    const int serialLength = int(fields.serialNumber.size());
    if (!digitsOnly(fields.mailerIdentifier) || mailerLength >= 10) {
        invalid |= kInvalidMailerIdentifier;
    }
    // Both numbers share 15 digits, so they cannot both be long. Mailer ID "123456789" with serial
    // "1234567" flags the serial number alone, while serial "123456" is accepted.
    if (!digitsOnly(fields.serialNumber) || serialLength >= 10 ||
        (mailerLength >= 7 && serialLength >= 7)) {
        invalid |= kInvalidSerialNumber;
    }
    return invalid;
}

CAPreferencesController::OneCodeFields CAPreferencesController::oneCodeValues()
{
    const QString mailer = CAEnvironment::oneCodeMailerIdentifier();
    // The length of the stored text decides, zeros included. The default "000000000" has 9
    // characters, so the serial number is shown with 6 digits; a stored "001234" gives it 9.
    const bool shortMailer = shortMailerIdentifier(mailer);
    OneCodeFields fields;
    fields.barcodeIdentifier =
        zeroPadded(QString::number(CAEnvironment::oneCodeBarcodeIdentifier()), 2);
    fields.serviceTypeIdentifier =
        zeroPadded(QString::number(CAEnvironment::oneCodeServiceTypeIdentifier()), 3);
    fields.mailerIdentifier = zeroPadded(mailer, shortMailer ? 6 : 9);
    fields.serialNumber = zeroPadded(CAEnvironment::oneCodeSerialNumber(), shortMailer ? 9 : 6);
    return fields;
}

bool CAPreferencesController::saveOneCodeParams(const OneCodeFields &fields)
{
    // All fields are checked before the first is stored, so a refused set leaves the former
    // settings whole.
    if (verifyOneCodeSettings(fields) != 0) {
        return false;
    }
    // The width is taken from the text as entered, and padding keeps the choice: "1234" becomes
    // "001234", still short, and "1234567" becomes "001234567", still long. oneCodeValues()
    // therefore reads back the same layout.
    const bool shortMailer = shortMailerIdentifier(fields.mailerIdentifier);
    CAEnvironment::setOneCodeBarcodeIdentifier(int(fields.barcodeIdentifier.toLongLong()));
    CAEnvironment::setOneCodeServiceTypeIdentifier(int(fields.serviceTypeIdentifier.toLongLong()));
    CAEnvironment::setOneCodeMailerIdentifier(
        zeroPadded(fields.mailerIdentifier, shortMailer ? 6 : 9));
    CAEnvironment::setOneCodeSerialNumber(zeroPadded(fields.serialNumber, shortMailer ? 9 : 6));
    validateDocumentsView();
    return true;
}

QString CAPreferencesController::oneCodeAlertTitle()
{
    return Strings::vm(QStringLiteral("Some of the changes you made are unacceptable."));
}

QString CAPreferencesController::oneCodeAlertMessage(int invalidFlags)
{
    // The table order is the order of the lines in the alert. Flags 5, for example, list "Barcode
    // ID" and then "Mailer ID".
    static const std::pair<int, const char *> kFields[] = {
        {kInvalidBarcodeIdentifier, "Barcode ID"},
        {kInvalidServiceType, "Service Type"},
        {kInvalidMailerIdentifier, "Mailer ID"},
        {kInvalidSerialNumber, "Current Serial No."},
    };
    QString lines;
    for (const auto &[flag, name] : kFields) {
        if (invalidFlags & flag) {
            lines += QStringLiteral("\t- %1\n").arg(Strings::vm(QString::fromLatin1(name)));
        }
    }
    // The sentence is looked up with its %@ marker still in place, because the text is the lookup
    // key; the field lines go in afterwards.
    QString message = Strings::vm(
        QStringLiteral("The values in the following field(s) are invalid:\n%@\nEnter correct "
                       "values or revert to the previous settings."));
    return message.replace(QStringLiteral("%@"), lines);
}

// Brings open documents up to date with choices whose setters do not refresh, such as the
// separating commas and the address resizing.
void CAPreferencesController::windowWillClose()
{
    validateDocumentsView();
}

void CAPreferencesController::validateDocumentsView()
{
    CADocumentController::sharedDocumentController().validateDocumentsView();
}

} // namespace lw
