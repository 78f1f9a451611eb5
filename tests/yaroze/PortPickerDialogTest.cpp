#include "yaroze/PortPickerDialog.h"
#include "QtPrinters.h"

#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using kelvane::link::PortChoice;
using kelvane::yaroze::PortPickerDialog;

namespace {

QStringList rows(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->data(Qt::AccessibleTextRole).toString();
    return texts;
}

// The list looks again while the dialog is up: an adapter plugged in shows, one pulled out goes,
// and what the user chose or typed stays.
TEST(PortPicker, FollowsAdaptersPluggedInAndOutAndKeepsTheChoice) {
    QList<PortChoice> now = {{"/dev/ttyS0", "/dev/ttyS0"}};
    PortPickerDialog dialog(2, QStringLiteral("/dev/ttyUSB1"), [&now] { return now; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Device for COMM 2"));
    EXPECT_EQ(rows(dialog.devices), QStringList{"/dev/ttyS0"});
    EXPECT_EQ(dialog.device(), QStringLiteral("/dev/ttyUSB1")) << "the current device is offered as it is";

    now.prepend(PortChoice{"/dev/serial/by-id/usb-FTDI-if00",
                           "/dev/serial/by-id/usb-FTDI-if00 — FTDI (now /dev/ttyUSB0)"});
    now.append(PortChoice{"/dev/ttyUSB0", "/dev/ttyUSB0 — FTDI"});
    dialog.relist();
    EXPECT_EQ(rows(dialog.devices), (QStringList{"/dev/serial/by-id/usb-FTDI-if00 — FTDI (now /dev/ttyUSB0)",
                                                 "/dev/ttyS0", "/dev/ttyUSB0 — FTDI"}));
    dialog.devices->setCurrentRow(0);
    EXPECT_EQ(dialog.device(), QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"));

    now.removeLast();
    dialog.relist();
    EXPECT_EQ(dialog.devices->count(), 2);
    EXPECT_EQ(dialog.devices->currentRow(), 0);
    EXPECT_EQ(dialog.device(), QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"));

    // A path typed by hand, a network one too.
    dialog.path->setText(QStringLiteral("  socket://yaroze-box:4000 "));
    dialog.relist();
    EXPECT_EQ(dialog.device(), QStringLiteral("socket://yaroze-box:4000"));

    now.clear();
    dialog.relist();
    ASSERT_EQ(dialog.devices->count(), 1);
    EXPECT_TRUE(dialog.devices->item(0)->text().startsWith(QStringLiteral("No serial device found")));
    EXPECT_EQ(dialog.devices->item(0)->flags(), Qt::NoItemFlags);
}

// A choice that is always there (the built-in simulator) follows the system's devices, and the
// notice that none was found; chosen, it fills the path with its own name.
TEST(PortPicker, OfferedChoicesFollowTheDevices) {
    QList<PortChoice> now;
    const PortChoice builtIn{"Simulated Net Yaroze (built in)", "Simulated Net Yaroze (built in)"};
    PortPickerDialog dialog(1, QStringLiteral("/dev/ttyUSB0"), [&now] { return now; });
    dialog.offer(builtIn);
    ASSERT_EQ(dialog.devices->count(), 2);
    EXPECT_TRUE(dialog.devices->item(0)->text().startsWith(QStringLiteral("No serial device found")));
    EXPECT_EQ(dialog.devices->item(1)->text(), QStringLiteral("Simulated Net Yaroze (built in)"));
    EXPECT_EQ(dialog.devices->currentRow(), -1) << "the current device is not it";
    EXPECT_EQ(dialog.device(), QStringLiteral("/dev/ttyUSB0"));

    now = {{"/dev/ttyS0", "/dev/ttyS0"}};
    dialog.relist();
    EXPECT_EQ(rows(dialog.devices), (QStringList{"/dev/ttyS0", "Simulated Net Yaroze (built in)"}));
    dialog.devices->setCurrentRow(1);
    EXPECT_EQ(dialog.device(), QStringLiteral("Simulated Net Yaroze (built in)"));
    // A device plugged in meanwhile keeps the choice.
    now.prepend(PortChoice{"/dev/ttyACM0", "/dev/ttyACM0"});
    dialog.relist();
    EXPECT_EQ(dialog.devices->currentRow(), 2);
    EXPECT_EQ(dialog.device(), QStringLiteral("Simulated Net Yaroze (built in)"));

    // When it is the current device, its row is the one selected.
    PortPickerDialog again(1, builtIn.path, [&now] { return now; });
    again.offer(builtIn);
    EXPECT_EQ(again.devices->currentRow(), 2);
    EXPECT_EQ(again.device(), builtIn.path);
}

} // namespace
