#pragma once
// USB devices for the few places that talk to a printer directly. `UsbTransport` is the seam:
// the list of attached devices and, for one device, its interfaces that have a bulk pipe each
// way, claimed and ready for a command and its reply. `UsbDevices` is the libusb-1.0 form;
// tests hand in their own transport. Every transfer has a time-out in milliseconds, so a
// silent device never blocks the caller for long. Errors say what went wrong and, for access
// problems, what the user can do. Main thread only; each object owns its libusb context.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace lw {

enum class UsbStatus {
    Ok,
    AccessDenied, // no permission on the device node (no udev rule)
    Busy,         // the interface is claimed by someone else (the printing system's backend)
    NotFound,     // the device went away
    Timeout,
    Failed,
};

struct UsbError {
    UsbStatus status = UsbStatus::Ok;
    QString detail; // the library's own wording, for the log
    bool ok() const { return status == UsbStatus::Ok; }
};

// One attached device. The strings are empty when the device could not be opened to read them;
// `openError` then says why.
struct UsbDeviceInfo {
    QString id; // "bus-address", valid while the device stays attached
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString manufacturer;
    QString product;
    QString serialNumber;
    UsbError openError;
};

// One claimed interface with its first bulk out and first bulk in pipe; released on deletion.
class UsbPipePair
{
public:
    virtual ~UsbPipePair() = default;
    // Writes all of `bytes`; a partial write is an error.
    virtual UsbError write(const QByteArray &bytes, int timeoutMs) = 0;
    // Reads at most `maxBytes` into `bytes` (replacing its content).
    virtual UsbError read(QByteArray &bytes, int maxBytes, int timeoutMs) = 0;
};

class UsbTransport
{
public:
    virtual ~UsbTransport() = default;
    virtual QList<UsbDeviceInfo> devices(UsbError *error) = 0;
    // The device's interfaces with both pipes, in interface order. When none could be claimed,
    // `error` tells the first reason.
    virtual std::vector<std::unique_ptr<UsbPipePair>> openInterfaces(const QString &deviceId,
                                                                     UsbError *error) = 0;
};

class UsbDevices final : public UsbTransport
{
public:
    UsbDevices();
    ~UsbDevices() override;
    UsbDevices(const UsbDevices &) = delete;
    UsbDevices &operator=(const UsbDevices &) = delete;

    QList<UsbDeviceInfo> devices(UsbError *error) override;
    std::vector<std::unique_ptr<UsbPipePair>> openInterfaces(const QString &deviceId,
                                                             UsbError *error) override;

    struct Context; // the library context, kept alive by every claimed interface

private:
    std::shared_ptr<Context> m_context;
};

} // namespace lw
