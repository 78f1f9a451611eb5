#include "yaroze/LinkStateLine.h"
#include "QtPrinters.h"
#include "link/Link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelvane::link::Link;
using kelvane::yaroze::LinkStateLine;

namespace {

// The line says what the link's settings are the moment they change: nothing runs between the
// change and the look at the line, so no timer could have brought it.
TEST(LinkStateLine, FollowsThePortsSettingsAtOnce) {
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    QFile ports(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    ports.write("/dev/kelvane-a\n/dev/kelvane-b\n");
    ports.close();
    Link link;
    link.setProgramDir(programDir.path());
    LinkStateLine line;
    line.watch(link, [] { return false; });
    link.setcom(0);
    EXPECT_EQ(line.text(), QStringLiteral("COMM 1 (/dev/kelvane-a) · 115200 bit/s · port closed"));
    link.setSpeed(9600);
    EXPECT_EQ(line.text(), QStringLiteral("COMM 1 (/dev/kelvane-a) · 9600 bit/s · port closed"));
    link.setcom(1);
    EXPECT_EQ(line.text(), QStringLiteral("COMM 2 (/dev/kelvane-b) · 9600 bit/s · port closed"));
}

} // namespace
