// The Zebra width command: the reply parsed, the command bytes as sent through a fake USB
// transport, and the choice of the one device the job's printer names.

#include "ZebraPrinterCommands.h"

#include <gtest/gtest.h>

#include <map>

using namespace lw;

namespace {

// Tests the width command without a printer. The fakes stand in for the USB transport and the
// system's printer list: a test fills in attached devices, their replies and the printers, runs
// ZebraPrinterCommands on them, then reads back which bytes reached which device. In a successful
// run the status query goes out first, its reply gives the printhead width and resolution, and the
// width command follows. The fakes hold their state outside the pipes, so it can be read after the
// pipes are gone. The reply parser, the width calculation and the lpstat parser are also called
// directly.
const QByteArray kReply =
    QByteArrayLiteral("\x02  PRINTER STATUS\r\n  ...\r\n  MODES ENABLED\r\n  MODES DISABLED  \r\n"
                      "832 8/MM FULL RESOLUTION\r\n  FIRMWARE\r\n\x03");

// What one fake interface saw and answers.
struct FakeInterface {
    // One entry is handed out per read. An empty list makes a printer that never answers.
    QList<QByteArray> replyChunks;
    // While this holds an error, each write returns it and records nothing.
    UsbError writeError;
    QList<QByteArray> written;
};

// Refers to the FakeInterface rather than copying it, so what is written can still be read after
// the pipe is destroyed. The FakeInterface must outlive the pipe.
class FakePipes final : public UsbPipePair
{
public:
    explicit FakePipes(FakeInterface &state) : m_state(state) {}
    UsbError write(const QByteArray &bytes, int timeoutMs) override
    {
        // A timeout of zero or less fails the test, here and in read().
        EXPECT_GT(timeoutMs, 0);
        if (!m_state.writeError.ok()) {
            return m_state.writeError;
        }
        m_state.written.append(bytes);
        return {};
    }
    UsbError read(QByteArray &bytes, int maxBytes, int timeoutMs) override
    {
        EXPECT_GT(timeoutMs, 0);
        EXPECT_LE(maxBytes, ZebraPrinterCommands::kReplyBufferSize - 1);
        // Once the chunks are used up, each further read times out, so a reader that waits for
        // more data has to cope with that ending.
        if (m_next >= m_state.replyChunks.size()) {
            bytes.clear();
            return {UsbStatus::Timeout, QStringLiteral("timeout")};
        }
        // Whatever exceeds maxBytes is dropped, not kept for the next read, so a chunk longer than
        // the read size would arrive cut off.
        bytes = m_state.replyChunks[m_next++].left(maxBytes);
        return {};
    }

private:
    FakeInterface &m_state;
    // Belongs to the pipe, not to the interface: opening the device again replays the reply from
    // its first chunk.
    int m_next = 0;
};

class FakeTransport final : public UsbTransport
{
public:
    QList<UsbDeviceInfo> attached;
    // Keyed by device id. Open pipes refer to the vector's elements, so adding an interface to a
    // device while its pipes are in use would leave them dangling.
    std::map<QString, std::vector<FakeInterface>> interfaces;
    std::map<QString, UsbError> openErrors;

    // Listing itself always succeeds here. A device that cannot be read carries its error in its
    // own openError field.
    QList<UsbDeviceInfo> devices(UsbError *error) override
    {
        *error = {};
        return attached;
    }
    // An entry in openErrors wins over any interfaces and yields no pipes. An id without
    // interfaces gives NotFound, since the map lookup creates an empty vector for it.
    std::vector<std::unique_ptr<UsbPipePair>> openInterfaces(const QString &id,
                                                             UsbError *error) override
    {
        std::vector<std::unique_ptr<UsbPipePair>> result;
        if (openErrors.count(id)) {
            *error = openErrors[id];
            return result;
        }
        for (FakeInterface &state : interfaces[id]) {
            result.push_back(std::make_unique<FakePipes>(state));
        }
        *error =
            result.empty() ? UsbError{UsbStatus::NotFound, QStringLiteral("none")} : UsbError{};
        return result;
    }
    // Joins the writes of all the device's interfaces, interface by interface, so the result shows
    // the order in time only within one interface. An unknown id gives an empty list.
    QList<QByteArray> written(const QString &id)
    {
        QList<QByteArray> all;
        for (const FakeInterface &state : interfaces[id]) {
            all += state.written;
        }
        return all;
    }
};

// Hands the printers out in the order the test lists them, which matters because the first Zebra
// printer is the one served.
class FakeDirectory final : public ZebraPrinterDirectory
{
public:
    QList<ZebraSystemPrinter> list;
    QList<ZebraSystemPrinter> printers() override { return list; }
};

// The default product is the decoded form of the name in the test URIs, where a space is written
// as %20.
UsbDeviceInfo zebraDevice(const QString &id, const QString &serial,
                          const QString &product = QStringLiteral("ZTC GK420d"))
{
    UsbDeviceInfo info;
    info.id = id;
    info.vendorId = ZebraPrinterCommands::kZebraVendorId;
    info.manufacturer = QStringLiteral("Zebra Technologies");
    info.product = product;
    info.serialNumber = serial;
    return info;
}

// The paper width is in points, so 144 means two inches. The height is the same for all tests.
CAPrintInfo printInfoFor(const QString &printer, double paperWidth)
{
    CAPrintInfo info;
    info.printerName = printer;
    info.paperSize = QSizeF(paperWidth, 72.0);
    return info;
}

} // namespace

// The numbers are taken from the first line with text after the marker, so blank lines between are
// skipped. A resolution not given per millimetre leaves the dots valid and the resolution 0; a
// line that cannot be used leaves both at 0.
TEST(ZebraHostStatus, ReplyLineAfterModesDisabled)
{
    struct Case {
        QByteArray reply;
        int dots;
        int perMillimetre;
    };
    // The reply with a NUL byte is built with its length, 32, because a plain literal would end at
    // the NUL and the bytes after it would never reach the parser.
    const Case cases[] = {
        {kReply, 832, 8},
        {"MODES DISABLED\n\n  1248 12/mm\n", 1248, 12},
        {"MODES DISABLED\n832 12/dpi FULL\n", 832, 0},
        {"MODES DISABLED\n832\n", 0, 0},      // one word only
        {"MODES DISABLED\n0 8/MM\n", 0, 0},   // no printhead width
        {"PRINTER STATUS\n832 8/MM\n", 0, 0}, // no marker
        {"", 0, 0},
        {QByteArray("MODES DISABLED\n832 8/MM\n\0garbage", 32), 832, 8},
        {"MODES DISABLED\n99999999999 8/MM\n", 0, 0}, // not a number a printer reports
    };
    for (const Case &c : cases) {
        const ZebraHostStatus status = parseZebraHostStatus(c.reply);
        EXPECT_EQ(status.printheadDots, c.dots) << c.reply.constData();
        EXPECT_EQ(status.dotsPerMillimetre, c.perMillimetre) << c.reply.constData();
    }
}

TEST(ZebraCommands, WidthCommandBytesThroughTheChosenDevice)
{
    struct Case {
        double paperWidth;
        float offset;
        QByteArray command;
    };
    // At 8 dots per millimetre a point is 25.4 * 8 / 72 dots. 144 points make 406.4 dots and an
    // offset of 9 makes 25.4; the sum of 431.8 is sent as 431, so fractions are dropped, not
    // rounded. 288 points with the offset would need 838 dots and are held to the 832 of the
    // reply.
    const Case cases[] = {
        {144.0, 9.0f, "^XA^LH0,0^LS-25^PW431^XZ"},
        {288.0, 9.0f, "^XA^LH0,0^LS-25^PW832^XZ"}, // limited to the printhead
        {144.0, 0.0f, "^XA^LH0,0^LS0^PW406^XZ"},
    };
    for (const Case &c : cases) {
        FakeTransport transport;
        transport.attached = {zebraDevice(QStringLiteral("1-4"), QStringLiteral("ABC123"))};
        transport.interfaces[QStringLiteral("1-4")].push_back(FakeInterface{{kReply}, {}, {}});
        FakeDirectory directory;
        // The printer that is not a Zebra comes first, so it has to be passed over to reach the
        // right one.
        directory.list = {
            {QStringLiteral("Office"), QStringLiteral("HP LaserJet"),
             QStringLiteral("ipp://office/ipp/print")},
            {QStringLiteral("ZebraRoll"), QStringLiteral("Zebra ZPL Label Printer"),
             QStringLiteral("usb://Zebra%20Technologies/ZTC%20GK420d?serial=ABC123")}};
        ZebraPrinterCommands commands(transport, directory);
        const ZebraOutcome outcome = commands.setZebraPrintWidthWidth(
            printInfoFor(QStringLiteral("ZebraRoll"), c.paperWidth), c.offset);
        EXPECT_EQ(outcome.commandsSent, 1);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        const QList<QByteArray> written = transport.written(QStringLiteral("1-4"));
        // The query counts as a write but not in commandsSent, hence two writes for one command.
        // The size is asserted because both entries are indexed next.
        ASSERT_EQ(written.size(), 2);
        EXPECT_EQ(written[0], QByteArrayLiteral("^XA^HH^XZ"));
        EXPECT_EQ(written[1], c.command);
    }
}

TEST(ZebraCommands, OnlyTheJobsPrinterIsAddressed)
{
    FakeTransport transport;
    // Two Zebra printers attached, one other device with nothing to do with printing.
    transport.attached = {zebraDevice(QStringLiteral("1-4"), QStringLiteral("AAA")),
                          zebraDevice(QStringLiteral("1-5"), QStringLiteral("BBB")),
                          UsbDeviceInfo{QStringLiteral("1-6"),
                                        0x046d,
                                        0xc077,
                                        QStringLiteral("Logitech"),
                                        QStringLiteral("Mouse"),
                                        {},
                                        {}}};
    // Every device would answer if asked, even the mouse, so a wrong choice shows up as bytes
    // written to it.
    for (const char *id : {"1-4", "1-5", "1-6"}) {
        transport.interfaces[QString::fromLatin1(id)].push_back(FakeInterface{{kReply}, {}, {}});
    }
    FakeDirectory directory;
    // The serials are crossed: the first printer belongs to the second device, 1-5. Picking
    // devices by their position would therefore fail.
    directory.list = {{QStringLiteral("First"), QStringLiteral("Zebra ZPL"),
                       QStringLiteral("usb://Zebra%20Technologies/ZTC%20GK420d?serial=BBB")},
                      {QStringLiteral("Second"), QStringLiteral("Zebra ZPL"),
                       QStringLiteral("usb://Zebra%20Technologies/ZTC%20GK420d?serial=AAA")}};
    ZebraPrinterCommands commands(transport, directory);

    // The first Zebra printer of the system gets the command on its own device only.
    EXPECT_EQ(commands.setZebraPrintWidthWidth(printInfoFor(QStringLiteral("First"), 144), 9)
                  .commandsSent,
              1);
    EXPECT_TRUE(transport.written(QStringLiteral("1-4")).isEmpty());
    EXPECT_EQ(transport.written(QStringLiteral("1-5")).size(), 2);
    EXPECT_TRUE(transport.written(QStringLiteral("1-6")).isEmpty());

    // A job to the second Zebra printer sends nothing at all.
    transport.interfaces[QStringLiteral("1-5")].front().written.clear();
    EXPECT_EQ(commands.setZebraPrintWidthWidth(printInfoFor(QStringLiteral("Second"), 144), 9)
                  .commandsSent,
              0);
    // Not even the status query may go out, so the printer is ruled out before any device is
    // written to.
    for (const char *id : {"1-4", "1-5", "1-6"}) {
        EXPECT_TRUE(transport.written(QString::fromLatin1(id)).isEmpty()) << id;
    }
}

TEST(ZebraCommands, PrinterAndDeviceChoice)
{
    struct Case {
        const char *name;
        ZebraSystemPrinter printer;
        QList<UsbDeviceInfo> attached;
        int sent;
    };
    const QString uriNoSerial = QStringLiteral("usb://Zebra%20Technologies/ZTC%20GK420d");
    // With a serial in the URI only a device with that serial will do: a matching product is no
    // fallback, as "serial absent" shows. Without one, the device is used only if it is the single
    // match.
    const Case cases[] = {
        // Named Zebra, driver model says nothing: still the candidate.
        {"name only",
         {QStringLiteral("my-zebra"), QStringLiteral("Generic"), uriNoSerial},
         {zebraDevice(QStringLiteral("1-4"), {})},
         1},
        // A Zebra printer on the network has no USB device to talk to.
        {"network",
         {QStringLiteral("ZebraNet"), QStringLiteral("Zebra ZPL"),
          QStringLiteral("socket://10.0.0.9:9100")},
         {zebraDevice(QStringLiteral("1-4"), QStringLiteral("X"))},
         0},
        // Two look-alike devices without a serial in the URI: no guess.
        {"ambiguous",
         {QStringLiteral("ZebraRoll"), QStringLiteral("Zebra ZPL"), uriNoSerial},
         {zebraDevice(QStringLiteral("1-4"), {}), zebraDevice(QStringLiteral("1-5"), {})},
         0},
        {"serial absent",
         {QStringLiteral("ZebraRoll"), QStringLiteral("Zebra ZPL"),
          uriNoSerial + QStringLiteral("?serial=NOPE")},
         {zebraDevice(QStringLiteral("1-4"), QStringLiteral("X"))},
         0},
        {"not a zebra",
         {QStringLiteral("Office"), QStringLiteral("HP"), uriNoSerial},
         {zebraDevice(QStringLiteral("1-4"), {})},
         0},
    };
    for (const Case &c : cases) {
        FakeTransport transport;
        transport.attached = c.attached;
        for (const UsbDeviceInfo &device : c.attached) {
            // Each device has a good reply ready, so an expected 0 can come only from the choice
            // of printer or device, not from silence.
            transport.interfaces[device.id].push_back(FakeInterface{{kReply}, {}, {}});
        }
        FakeDirectory directory;
        directory.list = {c.printer};
        ZebraPrinterCommands commands(transport, directory);
        EXPECT_EQ(
            commands.setZebraPrintWidthWidth(printInfoFor(c.printer.name, 144), 9).commandsSent,
            c.sent)
            << c.name;
    }
}

// Two cases fail before anything is written and two after the query. The reply in dpi gives a
// printhead width but no dots per millimetre, so no command can be worked out, and this case ends
// without a message.
TEST(ZebraCommands, FailuresSendNothingAndSayWhatToDo)
{
    struct Case {
        const char *name;
        UsbError openError;      // when listing (strings unreadable)
        UsbError interfaceError; // when claiming
        QList<QByteArray> reply;
        const char *messageHolds; // empty: no message
    };
    const Case cases[] = {
        {"no udev rule", {UsbStatus::AccessDenied, QStringLiteral("denied")}, {}, {kReply}, "udev"},
        {"held by backend",
         {},
         {UsbStatus::Busy, QStringLiteral("busy")},
         {kReply},
         "printing system"},
        {"silent printer", {}, {}, {}, "did not answer"},
        {"resolution in dpi", {}, {}, {"MODES DISABLED\n832 12/dpi\n"}, ""},
    };
    for (const Case &c : cases) {
        FakeTransport transport;
        UsbDeviceInfo device = zebraDevice(QStringLiteral("1-4"), QStringLiteral("S1"));
        // Clears the strings as well, so that only the vendor id still marks the device as a
        // Zebra; the serial in the URI has nothing to match.
        if (!c.openError.ok()) {
            device.manufacturer.clear();
            device.product.clear();
            device.serialNumber.clear();
            device.openError = c.openError;
        }
        transport.attached = {device};
        transport.interfaces[device.id].push_back(FakeInterface{c.reply, {}, {}});
        // Makes openInterfaces fail, so no pipe exists and even the query is not written.
        if (!c.interfaceError.ok()) {
            transport.openErrors[device.id] = c.interfaceError;
        }
        FakeDirectory directory;
        directory.list = {{QStringLiteral("ZebraRoll"), QStringLiteral("Zebra ZPL"),
                           QStringLiteral("usb://Zebra%20Technologies/ZTC%20GK420d?serial=S1")}};
        ZebraPrinterCommands commands(transport, directory);
        const ZebraOutcome outcome =
            commands.setZebraPrintWidthWidth(printInfoFor(QStringLiteral("ZebraRoll"), 144), 9);
        EXPECT_EQ(outcome.commandsSent, 0) << c.name;
        const QList<QByteArray> written = transport.written(device.id);
        EXPECT_LE(written.size(), 1) << c.name; // at most the query
        // Every string contains the empty one, so contains() would pass whatever the message said.
        // The empty case needs its own check.
        if (*c.messageHolds) {
            EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.messageHolds)))
                << c.name << ": " << outcome.message.toStdString();
        } else {
            EXPECT_TRUE(outcome.message.isEmpty()) << c.name;
        }
    }
}

TEST(ZebraCommands, ReplyInSeveralTransfersAndMaximumWidth)
{
    FakeTransport transport;
    transport.attached = {zebraDevice(QStringLiteral("1-4"), QStringLiteral("S1"))};
    // The three parts cover the whole reply without gap or overlap. The last cut falls inside
    // "8/MM", between the two letters M, so parsing before all the parts are joined would see an
    // incomplete resolution.
    transport.interfaces[QStringLiteral("1-4")].push_back(
        FakeInterface{{kReply.left(20), kReply.mid(20, 50), kReply.mid(70)}, {}, {}});
    FakeDirectory directory;
    // The product in this URI differs from the device's, so the matching serial alone has to be
    // enough.
    directory.list = {{QStringLiteral("ZebraRoll"), QStringLiteral("Zebra ZPL"),
                       QStringLiteral("usb://Zebra%20Technologies/X?serial=S1")}};
    ZebraPrinterCommands commands(transport, directory);
    // 832 dots at 8 per millimetre are 104 mm, or about 294.8 points. The job's paper width of 144
    // plays no part in the result.
    EXPECT_NEAR(commands.getZebraMaximumLabelWidth(printInfoFor(QStringLiteral("ZebraRoll"), 144)),
                104 * 72 / 25.4, 1e-3);
    EXPECT_EQ(zebraMaximumLabelWidth({832, 8}), float(104 * 72 / 25.4));
    // An unknown resolution gives a width of 0 instead of a division by zero.
    EXPECT_EQ(zebraMaximumLabelWidth({832, 0}), 0.0f);
}

// The name ends at the colon before the URI, while the URI keeps its own colons and its %20
// escapes. Lines of another form are skipped, but printers of every scheme are kept, so picking
// out USB devices is left to the caller.
TEST(ZebraCommands, DeviceUrisFromLpstat)
{
    const auto uris = CupsPrinterDirectory::parseDeviceUris(
        QStringLiteral("device for Office: ipp://office/ipp/print\n"
                       "device for ZebraRoll: usb://Zebra%20Technologies/ZTC%20GK420d?serial=ABC\n"
                       "something else\n"));
    ASSERT_EQ(uris.size(), 2);
    EXPECT_EQ(uris[1].first, QStringLiteral("ZebraRoll"));
    EXPECT_EQ(uris[1].second, QStringLiteral("usb://Zebra%20Technologies/ZTC%20GK420d?serial=ABC"));
}
