#include "yaroze/LinkStateText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using kelvane::yaroze::LinkState;
using kelvane::yaroze::linkStateText;

namespace {

TEST(LinkStateText, SaysHowTheLinkStands) {
    struct Case {
        LinkState state;
        const char* text;
    };
    const Case cases[] = {
        {{1, "/dev/ttyUSB0", 9600, false, false, {}, 0, 0, 0},
         "COMM 1 (/dev/ttyUSB0) · 9600 bit/s · port closed"},
        // "connected" is the user's Connect; a closed port says nothing of it.
        {{2, "/dev/ttyACM0", 115200, false, true, {}, 0, 0, 0},
         "COMM 2 (/dev/ttyACM0) · 115200 bit/s · port closed"},
        {{1, "/dev/ttyUSB0", 115200, true, false, {}, 0, 0, 0},
         "COMM 1 (/dev/ttyUSB0) · 115200 bit/s · port open · not connected"},
        {{4, "/dev/ttyS1", 57600, true, true, {}, 0, 0, 0},
         "COMM 4 (/dev/ttyS1) · 57600 bit/s · port open · connected"},
        // A file as it starts: no rate yet.
        {{1, "/dev/ttyUSB0", 115200, true, true, "main", 0, 4096, 0},
         "COMM 1 (/dev/ttyUSB0) · 115200 bit/s · port open · connected · sending main 0%"},
        // Half-way after 2 s.
        {{1, "/dev/ttyUSB0", 115200, true, true, "tim\\back.tim", 11468, 22936, 1},
         "COMM 1 (/dev/ttyUSB0) · 115200 bit/s · port open · connected · sending tim\\back.tim 50% · 11.2 "
         "KiB/s · "
         "0:01 left"},
        // Zeros past a short file's end count beyond its size: never more than 100 %.
        {{1, "/dev/ttyUSB0", 9600, true, true, "a.bin", 3000, 2048, 3},
         "COMM 1 (/dev/ttyUSB0) · 9600 bit/s · port open · connected · sending a.bin 100% · 1000 B/s · 0:00 "
         "left"},
        {{0, {}, 9600, false, false, {}, 0, 0, 0}, "No port · 9600 bit/s · port closed"},
        // An empty file has nothing left to send: it is all sent from the start.
        {{1, "/dev/ttyUSB0", 115200, true, true, "empty.bin", 0, 0, 0},
         "COMM 1 (/dev/ttyUSB0) · 115200 bit/s · port open · connected · sending empty.bin 100%"},
        // 1024 bytes a second is the first KiB/s; an hour left the first time with hours.
        {{1, "/dev/ttyUSB0", 9600, true, true, "big.bin", 1024, 1024 * 3601, 1},
         "COMM 1 (/dev/ttyUSB0) · 9600 bit/s · port open · connected · sending big.bin 0% · 1.0 KiB/s · "
         "1:00:00 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkStateText(c.state), QString::fromUtf8(c.text));
}

} // namespace
