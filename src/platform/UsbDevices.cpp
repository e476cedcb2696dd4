#include "UsbDevices.h"

#include <libusb.h>

#include <QStringList>

namespace lw {

struct UsbDevices::Context {
    libusb_context *ctx = nullptr;
    UsbError initError;
    ~Context()
    {
        if (ctx) {
            libusb_exit(ctx);
        }
    }
};

namespace {

UsbError errorFrom(int code)
{
    UsbError error;
    switch (code) {
    case LIBUSB_SUCCESS:
        return error;
    case LIBUSB_ERROR_ACCESS:
        error.status = UsbStatus::AccessDenied;
        break;
    case LIBUSB_ERROR_BUSY:
        error.status = UsbStatus::Busy;
        break;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        error.status = UsbStatus::NotFound;
        break;
    case LIBUSB_ERROR_TIMEOUT:
        error.status = UsbStatus::Timeout;
        break;
    default:
        error.status = UsbStatus::Failed;
        break;
    }
    error.detail = QString::fromUtf8(libusb_strerror(code));
    return error;
}

QString deviceId(libusb_device *device)
{
    return QStringLiteral("%1-%2")
        .arg(libusb_get_bus_number(device))
        .arg(libusb_get_device_address(device));
}

QString stringDescriptor(libusb_device_handle *handle, uint8_t index)
{
    if (index == 0) {
        return {};
    }
    unsigned char text[256] = {};
    const int length = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text - 1);
    return length > 0 ? QString::fromLatin1(reinterpret_cast<const char *>(text), length)
                      : QString();
}

// Closes the device when the last claimed interface is gone.
struct SharedHandle {
    libusb_device_handle *handle = nullptr;
    ~SharedHandle() { libusb_close(handle); }
};

class LibUsbPipePair final : public UsbPipePair
{
public:
    LibUsbPipePair(std::shared_ptr<UsbDevices::Context> context,
                   std::shared_ptr<SharedHandle> handle, int interfaceNumber, uint8_t out,
                   uint8_t in)
        : m_context(std::move(context)), m_handle(std::move(handle)), m_interface(interfaceNumber),
          m_out(out), m_in(in)
    {
    }
    ~LibUsbPipePair() override { libusb_release_interface(m_handle->handle, m_interface); }

    UsbError write(const QByteArray &bytes, int timeoutMs) override
    {
        int written = 0;
        QByteArray data = bytes; // the library wants a writable buffer
        const int code = libusb_bulk_transfer(
            m_handle->handle, m_out, reinterpret_cast<unsigned char *>(data.data()),
            int(data.size()), &written, static_cast<unsigned>(timeoutMs));
        if (code != LIBUSB_SUCCESS) {
            return errorFrom(code);
        }
        if (written != data.size()) {
            return {UsbStatus::Failed, QStringLiteral("short write")};
        }
        return {};
    }

    UsbError read(QByteArray &bytes, int maxBytes, int timeoutMs) override
    {
        bytes = QByteArray(qMax(maxBytes, 0), '\0');
        int received = 0;
        const int code = libusb_bulk_transfer(
            m_handle->handle, m_in, reinterpret_cast<unsigned char *>(bytes.data()),
            int(bytes.size()), &received, static_cast<unsigned>(timeoutMs));
        bytes.truncate(received);
        // Data that came before the time-out still counts.
        if (code == LIBUSB_ERROR_TIMEOUT && received > 0) {
            return {};
        }
        return errorFrom(code);
    }

private:
    std::shared_ptr<UsbDevices::Context> m_context; // outlives the handle
    std::shared_ptr<SharedHandle> m_handle;
    int m_interface;
    uint8_t m_out;
    uint8_t m_in;
};

} // namespace

UsbDevices::UsbDevices() : m_context(std::make_shared<Context>())
{
    const int code = libusb_init(&m_context->ctx);
    if (code != LIBUSB_SUCCESS) {
        m_context->ctx = nullptr;
        m_context->initError = errorFrom(code);
    }
}

UsbDevices::~UsbDevices() = default;

QList<UsbDeviceInfo> UsbDevices::devices(UsbError *error)
{
    QList<UsbDeviceInfo> result;
    if (!m_context->ctx) {
        if (error) {
            *error = m_context->initError;
        }
        return result;
    }
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->ctx, &list);
    if (count < 0) {
        if (error) {
            *error = errorFrom(int(count));
        }
        return result;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device *device = list[i];
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) {
            continue;
        }
        UsbDeviceInfo info;
        info.id = deviceId(device);
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        libusb_device_handle *handle = nullptr;
        const int code = libusb_open(device, &handle);
        if (code == LIBUSB_SUCCESS) {
            info.manufacturer = stringDescriptor(handle, descriptor.iManufacturer);
            info.product = stringDescriptor(handle, descriptor.iProduct);
            info.serialNumber = stringDescriptor(handle, descriptor.iSerialNumber);
            libusb_close(handle);
        } else {
            info.openError = errorFrom(code);
        }
        result.append(info);
    }
    libusb_free_device_list(list, 1);
    if (error) {
        *error = {};
    }
    return result;
}

std::vector<std::unique_ptr<UsbPipePair>> UsbDevices::openInterfaces(const QString &id,
                                                                     UsbError *error)
{
    std::vector<std::unique_ptr<UsbPipePair>> result;
    UsbError first{UsbStatus::NotFound, QStringLiteral("no such device")};
    auto report = [&] {
        if (error) {
            *error = result.empty() ? first : UsbError{};
        }
    };
    if (!m_context->ctx) {
        first = m_context->initError;
        report();
        return result;
    }
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->ctx, &list);
    libusb_device *device = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
        if (deviceId(list[i]) == id) {
            device = libusb_ref_device(list[i]);
            break;
        }
    }
    if (count >= 0) {
        libusb_free_device_list(list, 1);
    }
    if (!device) {
        report();
        return result;
    }
    libusb_device_handle *raw = nullptr;
    int code = libusb_open(device, &raw);
    if (code != LIBUSB_SUCCESS) {
        libusb_unref_device(device);
        first = errorFrom(code);
        report();
        return result;
    }
    auto handle = std::make_shared<SharedHandle>();
    handle->handle = raw;
    libusb_config_descriptor *config = nullptr;
    code = libusb_get_active_config_descriptor(device, &config);
    libusb_unref_device(device);
    if (code != LIBUSB_SUCCESS) {
        first = errorFrom(code);
        report();
        return result;
    }
    bool firstSet = false;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface &iface = config->interface[i];
        if (iface.num_altsetting < 1) {
            continue;
        }
        const libusb_interface_descriptor &alt = iface.altsetting[0];
        int out = -1;
        int in = -1;
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor &endpoint = alt.endpoint[e];
            if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) {
                continue;
            }
            const bool isIn =
                (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
            int &slot = isIn ? in : out;
            if (slot < 0) {
                slot = endpoint.bEndpointAddress;
            }
        }
        if (out < 0 || in < 0) {
            continue;
        }
        code = libusb_claim_interface(raw, alt.bInterfaceNumber);
        if (code != LIBUSB_SUCCESS) {
            if (!firstSet) {
                first = errorFrom(code);
                firstSet = true;
            }
            continue;
        }
        result.push_back(std::make_unique<LibUsbPipePair>(m_context, handle, alt.bInterfaceNumber,
                                                          uint8_t(out), uint8_t(in)));
    }
    libusb_free_config_descriptor(config);
    if (!firstSet && result.empty()) {
        first = {UsbStatus::NotFound, QStringLiteral("no interface with bulk pipes")};
    }
    report();
    return result;
}

} // namespace lw
