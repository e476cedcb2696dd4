// The libusb transport on whatever the machine has attached: listing works or says why, and
// a device that is not there gives an error, never a crash.

#include "UsbDevices.h"

#include <gtest/gtest.h>

using namespace lw;

TEST(UsbDevicesTest, UnknownDeviceIsAnErrorNotACrash)
{
    UsbDevices usb;
    UsbError error;
    const QList<UsbDeviceInfo> devices = usb.devices(&error);
    if (!error.ok()) {
        EXPECT_FALSE(error.detail.isEmpty()); // no USB in this sandbox: the reason is given
        EXPECT_TRUE(devices.isEmpty());
    }
    for (const UsbDeviceInfo &device : devices) {
        EXPECT_FALSE(device.id.isEmpty());
    }
    const auto interfaces = usb.openInterfaces(QStringLiteral("999-999"), &error);
    EXPECT_TRUE(interfaces.empty());
    EXPECT_FALSE(error.ok());
}
