#pragma once
// What the document generators of this folder share: a private, fixed environment (home,
// locale, fonts) so that two runs write the same bytes, the fictitious persons, and makers of
// new documents and their address blocks and texts. Fails by throwing std::runtime_error.

#include "AddressClasses.h"
#include "ApplicationServices.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CDDPicture.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTAddressText.h"
#include "PersonFieldAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace makers {

using namespace lw;

const QString kFontFamily = QStringLiteral("DejaVu Sans");

// The example persons: fictitious people at real United States places. Domestic mail names no
// country, which also keeps the address short enough for a 1 in label with its barcode.
struct Contact {
    const char *first;
    const char *last;
    const char *company;
    const char *street;
    const char *city;
    const char *state;
    const char *zip;
};

inline constexpr Contact kContacts[] = {
    {"Emily", "Carter", "Carter & Sons Hardware", "1200 Maple Avenue", "Springfield", "IL",
     "62704-1832"},
    {"Daniel", "Brooks", "", "45 Harbor Street", "Portland", "ME", "04101"},
    {"Sofia", "Martinez", "Sunset Studios", "780 Sunset Boulevard Apt 4", "Los Angeles", "CA",
     "90028-7204"},
    {"James", "O'Neil", "", "19 Elm Street", "Burlington", "VT", "05401"},
    {"Aisha", "Khan", "Lakeshore Clinic", "2500 Lakeshore Drive", "Chicago", "IL", "60614"},
    {"Michael", "Chen", "Pine Street Books", "88 Pine Street Suite 300", "Seattle", "WA",
     "98101-1514"},
    {"Laura", "Svensson", "", "5 Prairie Road", "Fargo", "ND", "58102"},
    {"Robert", "Johnson Jr.", "", "310 Peachtree Street NE", "Atlanta", "GA", "30308"},
    {"Hannah", "Weiss", "Weiss Bakery", "742 Evergreen Terrace", "Madison", "WI", "53703"},
    {"Carlos", "Rivera", "", "1600 Ocean Drive", "Miami Beach", "FL", "33139"},
};

inline constexpr Contact kSender = {
    "Pat", "Morgan", "Labelwright Examples", "100 Main Street", "Springfield", "IL", "62701-1201"};

inline QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// A fixed id keeps the stored recipient and sender the same from run to run.
inline Person personOf(const Contact &contact)
{
    Person person(QStringLiteral("labelwright-example-%1-%2")
                      .arg(str(contact.first).toLower(), str(contact.last).toLower()));
    const std::pair<textCategory, const char *> fields[] = {
        {textCategoryFirstName, contact.first}, {textCategoryLastName, contact.last},
        {textCategoryCompany, contact.company}, {textCategoryStreet, contact.street},
        {textCategoryCity, contact.city},       {textCategoryState, contact.state},
        {textCategoryZIP, contact.zip},
    };
    for (const auto &[category, text] : fields) {
        if (*text) {
            setStringForPersonCategory(&person, str(text), addressTypeWork, category);
        }
    }
    return person;
}

// Runs in a private HOME so that neither the user's settings nor earlier runs shape the output.
inline bool isolateEnvironment(QTemporaryDir &home)
{
    if (!home.isValid() || !QDir(home.path()).mkdir(QStringLiteral("runtime")) ||
        !QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return false;
    }
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("TMPDIR", root);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    std::setlocale(LC_ALL, "C");
    return true;
}

inline void registerFonts()
{
    for (const char *file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                          QLatin1String(file));
    }
}

// The installation the application makes at start-up; without its person services a document
// would store no recipient or sender.
inline void installEnvironment()
{
    // The pictures keep the library's own file naming: the application's names a package's
    // picture files after a random id, and two runs must write the same bytes.
    const CDDPictureEnvironment pictures = CDDPicture::environment();
    ApplicationServices::install();
    CDDPicture::setEnvironment(pictures);
    CAEnvironment::setDefaultCountry(QStringLiteral("us"));
}

// Ends the run through main, so that the private home folder is removed.
[[noreturn]] inline void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// A new document of the type with the predefined layout of that manufacturer and identifier,
// its text style set to the examples' font.
inline std::unique_ptr<CADocument> newDocument(documentType type, const QString &manufacturer,
                                        const QString &layoutID, double fontSize)
{
    auto document = std::make_unique<CADocument>(type);
    const std::shared_ptr<CATemplateFormat> layout =
        CATemplateFormat::findPredefLayout(type, manufacturer, layoutID);
    if (!layout) {
        fail(QStringLiteral("no layout \"%1\" of %2").arg(layoutID, manufacturer));
    }
    document->setLayout(layout.get());
    document->undoManager().removeAllActions();
    QFont font(kFontFamily);
    font.setPointSizeF(fontSize);
    document->ftDocument()->mDefComponentText.SetFont(font);
    return document;
}

inline const CFTComponent *textStyle(CADocument &document)
{
    return &document.ftDocument()->mDefComponentText;
}

// An address block of the role in the United States format of the template, with the postal
// barcode below the address when asked; the postal barcode is Intelligent Mail.
inline CFTAAddressPanel *addressBlock(CADocument &document, bool toFrom, const QString &templateID,
                               bool postalBarcode, double x, double y, int page)
{
    const std::unique_ptr<CAddressFormat> format =
        CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
            templateID, QStringLiteral("us"), postalBarcode, BarcodeLocationBelow);
    if (!format) {
        fail(QStringLiteral("no address format \"%1\"").arg(templateID));
    }
    auto *block = new CFTAAddressPanel(toFrom, format.get(), textStyle(document));
    block->SetOrigin(x, y);
    if (postalBarcode) {
        auto *member = dynamic_cast<CFTABarcode *>(
            block->getAddressComponentWithTextCategory(textCategoryBarcode));
        if (!member) {
            fail(QStringLiteral("the address block has no postal barcode"));
        }
        member->setUSAOneCodeBarcodeType(true);
    }
    document.ftDocument()->AddObject(block, page, false, false);
    return block;
}

// A free text: a plain-text field, the object a text record is read back as.
inline CFTAddressText *freeText(CADocument &document, const QString &text, double x, double y, int page)
{
    auto *object = new CFTAddressText(textStyle(document));
    object->SetOrigin(x, y);
    object->SetString(CDDString(text));
    document.ftDocument()->AddObject(object, page, false, false);
    return object;
}

inline bool writeText(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.commit();
}

// The start both generators share: the private home made before the application exists, the
// fixed locale, fonts and environment, and the arguments "[--previews DIR] OUTPUT_DIR".
class MakerRun
{
public:
    MakerRun(int &argc, char **argv, const char *tool)
        : m_home(QDir::temp().filePath(QStringLiteral("%1-XXXXXX").arg(str(tool)))),
          m_isolated(isolateEnvironment(m_home)), m_app(argc, argv)
    {
        if (!m_isolated) {
            fail(QStringLiteral("cannot make a private home folder"));
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        registerFonts();
        QGuiApplication::setFont(QFont(kFontFamily, 10));
    }

    // The output folder named on the command line, or nothing after the usage line was printed.
    std::optional<QDir> output(const char *usage)
    {
        QStringList arguments = QCoreApplication::arguments().mid(1);
        if (arguments.size() >= 2 && arguments.first() == QStringLiteral("--previews")) {
            m_previews = arguments.at(1);
            arguments = arguments.mid(2);
        }
        if (arguments.size() != 1) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return std::nullopt;
        }
        return QDir(arguments.first());
    }

    // Makes the folder documents are written to (and the previews' folder), then the
    // application's environment.
    void prepare(const QDir &documents)
    {
        if (!QDir().mkpath(documents.path()) ||
            (!m_previews.isEmpty() && !QDir().mkpath(m_previews))) {
            fail(QStringLiteral("cannot make the folder \"%1\"").arg(documents.path()));
        }
        installEnvironment();
    }

    // Writes one made document, and its sides' previews when they were asked for.
    void write(CADocument &document, const QDir &folder, const QString &fileName,
               const QString &previewName) const
    {
        QString error;
        if (!document.writeToPath(folder.filePath(fileName), CCDocument::SaveOperation::SaveTo,
                                  &error)) {
            fail(QStringLiteral("cannot write \"%1\": %2").arg(fileName, error));
        }
        if (m_previews.isEmpty()) {
            return;
        }
        CFTCoreDoc *core = document.ftDocument();
        for (int side = 0; side < int(core->getSidesCount(false)); ++side) {
            if (!core->isEmpty(side)) {
                CADocument::createImage(core, side, 144, 600).save(QDir(m_previews).filePath(
                    QStringLiteral("%1-%2.png").arg(previewName).arg(side)));
            }
        }
    }

private:
    QTemporaryDir m_home;
    bool m_isolated;
    QGuiApplication m_app;
    QString m_previews;
};

// A generator's main: its run, with a failure said on standard error under the tool's name.
inline int runMaker(const char *tool, int (*run)(int, char **), int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s: %s\n", tool, failure.what());
        return EXIT_FAILURE;
    }
}

} // namespace makers
