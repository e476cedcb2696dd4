/*
 * Finds the USB device behind a print job's Zebra printer, asks it for its printhead width and
 * resolution, and sends a print-width command or works out the widest label. Calls given a print
 * job first go through chosenDevice, which matches the directory's printer list against the
 * transport's device list; an empty id ends the work there. With an id, each opened interface is
 * questioned by queryStatus, and the command or width comes only from a complete ZebraHostStatus.
 * The object holds just references to its transport and directory, so both must outlive it.
 */
#include "ZebraPrinterCommands.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <limits>

namespace lw {

namespace {

const QString kZebraZebraPrinterCommands = QStringLiteral("Zebra");
const QByteArray kHostQuery = QByteArrayLiteral("^XA^HH^XZ");
const QByteArray kModesDisabled = QByteArrayLiteral("MODES DISABLED");
constexpr double kMillimetresPerPoint = 25.4 / 72.0;

// The leading integer of a text, as a number's text value is read: optional sign, digits,
// anything after them ignored; 0 without digits.
int leadingInteger(const QByteArray &text)
{
    int i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the long long cannot overflow however long the digits run,
        // and the negated value fits an int too. The 0 returned counts as a missing value in
        // ZebraHostStatus.
        if (value > std::numeric_limits<int>::max()) {
            return 0; // a number no printer reports
        }
    }
    return int(negative ? -value : value);
}

// Either sign is enough: a device with an empty manufacturer text still counts through its vendor
// id.
bool isZebraDevice(const UsbDeviceInfo &device)
{
    return device.vendorId == ZebraPrinterCommands::kZebraVendorId ||
           device.manufacturer.contains(kZebraZebraPrinterCommands, Qt::CaseInsensitive);
}

} // namespace

// Reads the line after the first "MODES DISABLED": from "MODES DISABLED\r\n  832 8/MM FULL\r\n" it
// takes 832 printhead dots and 8 dots per millimetre. Each early return leaves what was not read
// at 0, so callers must ask complete() before using the values.
ZebraHostStatus parseZebraHostStatus(const QByteArray &reply)
{
    ZebraHostStatus status;
    // The reply is read as a zero-terminated text.
    const QByteArray text =
        reply.left(reply.indexOf('\0') < 0 ? reply.size() : reply.indexOf('\0'));
    const qsizetype found = text.indexOf(kModesDisabled);
    if (found < 0) {
        return status;
    }
    qsizetype start = found + kModesDisabled.size();
    // Leading blanks must go as well as the line break: split(' ') would turn a leading space into
    // an empty first part, which reads as 0.
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\r' || text[start] == '\n')) {
        ++start;
    }
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) {
        end = text.size();
    }
    const QList<QByteArray> parts = text.mid(start, end - start).split(' ');
    if (parts.size() <= 1) {
        return status;
    }
    status.printheadDots = leadingInteger(parts[0]);
    if (status.printheadDots == 0) {
        return status;
    }
    // "8/MM" splits into "8" and "MM". With another unit dotsPerMillimetre stays 0 and the status
    // is incomplete, though printheadDots is set.
    const QList<QByteArray> resolution = parts[1].split('/');
    if (resolution.size() > 1 &&
        QString::fromLatin1(resolution[1]).compare(QStringLiteral("mm"), Qt::CaseInsensitive) ==
            0) {
        status.dotsPerMillimetre = leadingInteger(resolution[0]);
    }
    return status;
}

// Example with 832 dots at 8 per millimetre, paper 288 points wide and offset 10: the shift is
// 28.2, cut to 28; the width is 28 + 812.8, cut to 840 and then held to 832. The result is
// "^XA^LH0,0^LS-28^PW832^XZ".
QByteArray zebraPrintWidthCommand(const ZebraHostStatus &status, double paperWidth, double offset)
{
    if (!status.complete() || !std::isfinite(paperWidth) || !std::isfinite(offset)) {
        return {};
    }
    const double shiftDots = std::trunc(offset * kMillimetresPerPoint * status.dotsPerMillimetre);
    double widthDots =
        std::trunc(shiftDots + paperWidth * kMillimetresPerPoint * status.dotsPerMillimetre);
    // Capped before the range check below, so an oversized paper width becomes the printhead width
    // instead of making the command empty; an oversized shift still does.
    widthDots = std::min(widthDots, double(status.printheadDots));
    // Lengths far outside any label would not fit the command's numbers.
    if (std::abs(shiftDots) > 1e6 || std::abs(widthDots) > 1e6) {
        return {};
    }
    return QStringLiteral("^XA^LH%1,0^LS%2^PW%3^XZ")
        .arg(0)
        .arg(-int(shiftDots))
        .arg(int(widthDots))
        .toUtf8();
}

float zebraMaximumLabelWidth(const ZebraHostStatus &status)
{
    // An incomplete status may hold 0 dots per millimetre, which the integer division below must
    // not meet.
    if (!status.complete()) {
        return 0.0f;
    }
    // The inner division is between ints and drops the fraction on purpose of whole millimetres:
    // 832 / 8 gives 104 mm, about 294.8 points, and 835 / 8 gives the same.
    return float((status.printheadDots / status.dotsPerMillimetre) * 72.0 / 25.4);
}

// An Ok status gives an empty text, which callers read as nothing to tell, so an error can be
// passed here without checking it first.
QString zebraUsbMessage(const UsbError &error)
{
    switch (error.status) {
    case UsbStatus::Ok:
        return {};
    case UsbStatus::AccessDenied:
        // The idVendor in the rule is kZebraVendorId written as text; the two must change
        // together.
        return QStringLiteral(
            "The Zebra printer's USB device may not be opened by this user, so its print "
            "width was not set. Give your user access with a udev rule, for example a file "
            "/etc/udev/rules.d/60-zebra-label-printer.rules holding the line\n"
            "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"0a5f\", TAG+=\"uaccess\"\n"
            "then run \"sudo udevadm control --reload\" and plug the printer in again.");
    case UsbStatus::Busy:
        return QStringLiteral(
            "The Zebra printer's USB device is in use by the printing system, so its print "
            "width was not set. Wait until the printer's queue is empty (or pause the queue) "
            "and print again.");
    case UsbStatus::Timeout:
        return QStringLiteral(
            "The Zebra printer did not answer in time, so its print width was not set. Check "
            "that it is switched on and ready.");
    case UsbStatus::NotFound:
    case UsbStatus::Failed:
        break;
    }
    return QStringLiteral("The Zebra printer's print width could not be set (%1).")
        .arg(error.detail);
}

// ---------------------------------------------------------------------------------------------

QList<std::pair<QString, QString>> CupsPrinterDirectory::parseDeviceUris(const QString &output)
{
    QList<std::pair<QString, QString>> result;
    const QString prefix = QStringLiteral("device for ");
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(prefix)) {
            continue;
        }
        // Printer names hold no spaces, so the first ": " ends the name.
        const qsizetype colon = line.indexOf(QStringLiteral(": "), prefix.size());
        if (colon < 0) {
            continue;
        }
        result.append(
            {line.mid(prefix.size(), colon - prefix.size()), line.mid(colon + 2).trimmed()});
    }
    return result;
}

// Printers are listed even when lpstat fails or is too slow; their deviceUri then stays empty, and
// chosenDevice finds nothing to address.
QList<ZebraSystemPrinter> CupsPrinterDirectory::printers()
{
    QList<ZebraSystemPrinter> result;
    const QList<QPrinterInfo> infos = QPrinterInfo::availablePrinters();
    if (infos.isEmpty()) {
        return result;
    }
    QProcess lpstat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // parseDeviceUris looks for the English words "device for ", so lpstat must not translate its
    // output; LC_ALL overrides the other locale variables.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lpstat.setProcessEnvironment(environment);
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    QList<std::pair<QString, QString>> uris;
    if (lpstat.waitForFinished(3000)) {
        uris = parseDeviceUris(QString::fromUtf8(lpstat.readAllStandardOutput()));
    } else {
        // Reached when lpstat could not be started as well as when it ran too long. The short wait
        // lets a killed process end before its QProcess is destroyed.
        lpstat.kill();
        lpstat.waitForFinished(1000);
    }
    for (const QPrinterInfo &info : infos) {
        ZebraSystemPrinter printer{info.printerName(), info.makeAndModel(), {}};
        for (const auto &[name, uri] : uris) {
            if (name == printer.name) {
                printer.deviceUri = uri;
                break;
            }
        }
        result.append(printer);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

ZebraPrinterCommands::ZebraPrinterCommands(UsbTransport &transport,
                                           ZebraPrinterDirectory &directory)
    : m_transport(transport), m_directory(directory)
{
}

// Model and name are tested together for each printer, so an earlier printer that matches by name
// alone wins over a later one that matches by model.
QString ZebraPrinterCommands::firstZebraPrinterName(const QList<ZebraSystemPrinter> &printers)
{
    for (const ZebraSystemPrinter &printer : printers) {
        if (printer.makeAndModel.contains(kZebraZebraPrinterCommands, Qt::CaseInsensitive) ||
            printer.name.contains(kZebraZebraPrinterCommands, Qt::CaseInsensitive)) {
            return printer.name;
        }
    }
    return {};
}

// Goes from the job's printer name to its device URI, then to the serial number or model in that
// URI, and last to the one USB device that carries it. An empty result often comes without a
// message: the job may be for another printer, or the printer may not be on USB.
QString ZebraPrinterCommands::chosenDevice(const CAPrintInfo &printInfo, QString *message)
{
    const QList<ZebraSystemPrinter> printers = m_directory.printers();
    const QString zebra = firstZebraPrinterName(printers);
    // Only the first Zebra printer in the list is served; a job for a second one gets no command.
    if (zebra.isEmpty() || zebra != printInfo.printerName) {
        return {};
    }
    QString uriText;
    for (const ZebraSystemPrinter &printer : printers) {
        if (printer.name == zebra) {
            uriText = printer.deviceUri;
        }
    }
    // "usb://Make/Model?serial=…"; read by hand, as the make's spaces make it no valid host.
    const QString scheme = QStringLiteral("usb://");
    if (!uriText.startsWith(scheme, Qt::CaseInsensitive)) {
        return {}; // a network printer, or its device is unknown: nothing to address
    }
    QString rest = uriText.mid(scheme.size());
    QString query;
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest.truncate(question);
    }
    const QString serial =
        QUrlQuery(query).queryItemValue(QStringLiteral("serial"), QUrl::FullyDecoded);
    const QString model = QUrl::fromPercentEncoding(rest.section(QLatin1Char('/'), 1, 1).toUtf8());

    UsbError error;
    const QList<UsbDeviceInfo> devices = m_transport.devices(&error);
    if (!error.ok()) {
        if (message) {
            *message = zebraUsbMessage(error);
        }
        return {};
    }
    QStringList matches;
    UsbError unreadable;
    for (const UsbDeviceInfo &device : devices) {
        if (!isZebraDevice(device)) {
            continue;
        }
        // A device that could not be opened is no candidate, but its error is kept to explain an
        // empty result below; of several, the last one counts.
        if (!device.openError.ok()) {
            unreadable = device.openError;
            continue;
        }
        // A serial number in the URI decides alone. Without one the model must not be empty, or a
        // device reporting no product name would match a URI that names no model.
        const bool match = serial.isEmpty() ? !model.isEmpty() && device.product == model
                                            : device.serialNumber == serial;
        if (match) {
            matches.append(device.id);
        }
    }
    if (matches.size() == 1) {
        return matches.first();
    }
    // None matched, or several look alike: never guess which printer gets the command.
    if (matches.isEmpty() && !unreadable.ok() && message) {
        *message = zebraUsbMessage(unreadable);
    }
    return {};
}

// The status returned may be incomplete. A message is set only when the query could not be written
// or not a single byte came back.
ZebraHostStatus ZebraPrinterCommands::queryStatus(UsbPipePair &pipes, QString *message)
{
    UsbError error = pipes.write(kHostQuery, kWriteTimeoutMs);
    if (!error.ok()) {
        if (message) {
            *message = zebraUsbMessage(error);
        }
        return {};
    }
    // The reply may come in several transfers; read until it holds the line wanted, the
    // printer falls silent or the buffer is full.
    QByteArray reply;
    const int capacity = kReplyBufferSize - 1;
    ZebraHostStatus status;
    while (reply.size() < capacity) {
        QByteArray chunk;
        // The size asked for shrinks as the reply grows, which keeps the total within capacity.
        // The first read allows the printer 3000 ms to begin; later ones wait 300 ms, as a pause
        // then means the reply is over.
        error = pipes.read(chunk, int(capacity - reply.size()),
                           reply.isEmpty() ? kFirstReadTimeoutMs : kNextReadTimeoutMs);
        if (!error.ok() || chunk.isEmpty()) {
            break;
        }
        reply += chunk;
        status = parseZebraHostStatus(reply);
        const qsizetype modes = reply.indexOf(kModesDisabled);
        // Leaving as soon as both values are there spares the wait for a final read to time out.
        if (status.complete() && modes >= 0 &&
            reply.indexOf('\n', modes + kModesDisabled.size()) >= 0) {
            break;
        }
    }
    // An error after some data merely ends the reply, so it is not reported.
    if (reply.isEmpty() && !error.ok() && message) {
        *message = zebraUsbMessage(error);
    }
    return parseZebraHostStatus(reply);
}

// Each interface is questioned and written to on its own, and a failure on one does not stop the
// others.
ZebraOutcome ZebraPrinterCommands::setPrintWidthToZebraPrinter(const QString &deviceId,
                                                               float paperWidth, float offset)
{
    ZebraOutcome outcome;
    UsbError error;
    std::vector<std::unique_ptr<UsbPipePair>> interfaces =
        m_transport.openInterfaces(deviceId, &error);
    if (interfaces.empty()) {
        outcome.message = zebraUsbMessage(error);
        return outcome;
    }
    for (const std::unique_ptr<UsbPipePair> &pipes : interfaces) {
        QString message;
        const ZebraHostStatus status = queryStatus(*pipes, &message);
        const QByteArray command = zebraPrintWidthCommand(status, paperWidth, offset);
        // An empty command means an incomplete status or unusable lengths. Nothing is written
        // then, and any message from queryStatus stands.
        if (!command.isEmpty()) {
            const UsbError written = pipes->write(command, kWriteTimeoutMs);
            if (written.ok()) {
                ++outcome.commandsSent;
            } else {
                message = zebraUsbMessage(written);
            }
        }
        // The first interface with something to tell sets the text; later ones do not replace it.
        if (outcome.message.isEmpty()) {
            outcome.message = message;
        }
    }
    // One interface that took the command is enough: if a second one timed out, the user is not
    // told.
    if (outcome.commandsSent > 0) {
        outcome.message.clear();
    }
    return outcome;
}

ZebraOutcome ZebraPrinterCommands::setZebraPrintWidthWidth(const CAPrintInfo &printInfo,
                                                           float offset)
{
    ZebraOutcome outcome;
    const QString device = chosenDevice(printInfo, &outcome.message);
    if (device.isEmpty()) {
        return outcome;
    }
    return setPrintWidthToZebraPrinter(device, float(printInfo.paperSize.width()), offset);
}

ZebraOutcome ZebraPrinterCommands::sendPrintWidth(const CAPrintInfo &printInfo, float offset,
                                                  UsbTransport *transport,
                                                  ZebraPrinterDirectory *directory)
{
    // Both defaults are declared before the return statement so that they outlive the temporary
    // object, which refers to them while it works.
    UsbDevices usb;
    CupsPrinterDirectory printers;
    return ZebraPrinterCommands(transport ? *transport : usb, directory ? *directory : printers)
        .setZebraPrintWidthWidth(printInfo, offset);
}

// If several interfaces answer, the last complete status gives the width. A message can be set by
// one interface while another gives a width, so success is judged by a result other than 0.
float ZebraPrinterCommands::getMaximumLabelWidth(const QString &deviceId, QString *message)
{
    UsbError error;
    std::vector<std::unique_ptr<UsbPipePair>> interfaces =
        m_transport.openInterfaces(deviceId, &error);
    if (interfaces.empty() && message) {
        *message = zebraUsbMessage(error);
    }
    float width = 0.0f;
    for (const std::unique_ptr<UsbPipePair> &pipes : interfaces) {
        const ZebraHostStatus status = queryStatus(*pipes, message);
        if (status.complete()) {
            width = zebraMaximumLabelWidth(status);
        }
    }
    return width;
}

float ZebraPrinterCommands::getZebraMaximumLabelWidth(const CAPrintInfo &printInfo,
                                                      QString *message)
{
    const QString device = chosenDevice(printInfo, message);
    return device.isEmpty() ? 0.0f : getMaximumLabelWidth(device, message);
}

} // namespace lw
