#pragma once
// Zebra label printers: before a roll label job the printer is asked for its host status
// ("^XA^HH^XZ"); from the reply's printhead width (dots) and resolution (dots per millimetre)
// a ZPL command sets the label home to 0,0, shifts the label by the document's left margin and
// sets the print width to the paper width plus that margin, at most the printhead width.
//
// Only the device of the printer the job goes to is addressed: the system printer's CUPS
// device URI ("usb://Zebra…/Model?serial=…") names it, and a USB device is taken only when its
// serial number (or, without one in the URI, its product name, when a single device has it)
// matches. Failures never stop printing; the outcome carries a message for the user when
// something can be done about it (access to the device, the device held by the printing
// system). Lengths in points unless named otherwise. Main thread; blocks for at most the
// transfers' time-outs.

#include "CAPrintInfo.h"
#include "UsbDevices.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lw {

// The two values read from a host-status reply; 0 when missing.
struct ZebraHostStatus {
    int printheadDots = 0;
    int dotsPerMillimetre = 0;
    bool complete() const { return printheadDots != 0 && dotsPerMillimetre != 0; }
};

ZebraHostStatus parseZebraHostStatus(const QByteArray &reply);
// "^XA^LH0,0^LS-shift^PWwidth^XZ"; empty when the status is incomplete or the lengths are
// not finite.
QByteArray zebraPrintWidthCommand(const ZebraHostStatus &status, double paperWidth, double offset);
// Printhead width in whole millimetres, in points; 0 for an incomplete status.
float zebraMaximumLabelWidth(const ZebraHostStatus &status);

// A system printer as the commands need it.
struct ZebraSystemPrinter {
    QString name;
    QString makeAndModel;
    QString deviceUri; // empty when unknown
};

// The installed printers, in the system's order; a test replaces it.
class ZebraPrinterDirectory
{
public:
    virtual ~ZebraPrinterDirectory() = default;
    virtual QList<ZebraSystemPrinter> printers() = 0;
};

// Names and models from Qt's CUPS support, device URIs from `lpstat -v` (C locale, time-out).
class CupsPrinterDirectory final : public ZebraPrinterDirectory
{
public:
    QList<ZebraSystemPrinter> printers() override;
    // The device URIs of `lpstat -v` output, by printer name.
    static QList<std::pair<QString, QString>> parseDeviceUris(const QString &lpstatOutput);
};

struct ZebraOutcome {
    int commandsSent = 0; // interfaces that received the width command
    QString message;      // for the user; empty when there is nothing to tell
};

class ZebraPrinterCommands
{
public:
    static constexpr int kReplyBufferSize = 5024; // reads take at most one byte less
    static constexpr int kWriteTimeoutMs = 2000;
    static constexpr int kFirstReadTimeoutMs = 3000;
    static constexpr int kNextReadTimeoutMs = 300;
    static constexpr quint16 kZebraVendorId = 0x0a5f;

    ZebraPrinterCommands(UsbTransport &transport, ZebraPrinterDirectory &directory);

    // The width command to the job's printer when it is the system's first Zebra printer.
    ZebraOutcome setZebraPrintWidthWidth(const CAPrintInfo &printInfo, float offset);
    // The width command on every interface of one device.
    ZebraOutcome setPrintWidthToZebraPrinter(const QString &deviceId, float paperWidth,
                                             float offset);
    // The printer's widest label in points; 0 when it cannot be read.
    float getZebraMaximumLabelWidth(const CAPrintInfo &printInfo, QString *message = nullptr);
    float getMaximumLabelWidth(const QString &deviceId, QString *message = nullptr);

    // setZebraPrintWidthWidth over the given USB devices and printers; null: the machine's
    // USB devices and CUPS printers.
    static ZebraOutcome sendPrintWidth(const CAPrintInfo &printInfo, float offset,
                                       UsbTransport *transport = nullptr,
                                       ZebraPrinterDirectory *directory = nullptr);

    // The first printer whose model or name holds "Zebra" (any case); empty when none.
    static QString firstZebraPrinterName(const QList<ZebraSystemPrinter> &printers);

private:
    // The device of the job's printer, or empty with `message` set when it is known why.
    QString chosenDevice(const CAPrintInfo &printInfo, QString *message);
    ZebraHostStatus queryStatus(UsbPipePair &pipes, QString *message);

    UsbTransport &m_transport;
    ZebraPrinterDirectory &m_directory;
};

// The user's text for a failed USB step with a Zebra printer.
QString zebraUsbMessage(const UsbError &error);

} // namespace lw
