#include "ProgramFixture.h"
#include "SimulatorProcess.h"
#include "yaroze/Tf_comm.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The bytes of a literal that may hold NUL bytes.
template <size_t N> QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

// Device... in the whole program, with a "ports.dat" whose lines are not all ASCII: the path
// chosen is written as the file system spells it and then opens; the lines not chosen keep
// their bytes, those after a NUL included.
class PortsFile : public ProgramFixture {};

TEST_F(PortsFile, APathWithAnAccentChosenInThePickerOpensAndTheOtherLinesKeepTheirBytes) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString device = links.path() + QString::fromUtf8("/tty-caf\xc3\xa9");
    ASSERT_TRUE(QFile::link(sim.device(), device));
    writeBytes(programFile(QStringLiteral("ports.dat")),
               raw("/dev/ttyUSB9\r\ncaf\xe9\r\ncaf\xc3\xa9\r\nx\0y\r\n/dev/ttyS7\r\n"));
    start();
    ide().FormActivate();
    ASSERT_EQ(child<QComboBox>("ComboBox1")->currentIndex(), 0);

    desk.inModal = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Device for COMM 1"));
        dialog.findChild<QLineEdit*>(QStringLiteral("devicePath"))->setText(device);
        dialog.accept();
    };
    child<QPushButton>("btnPickDevice")->click();
    EXPECT_EQ(readBytes(programFile(QStringLiteral("ports.dat"))),
              links.path().toUtf8() +
                  raw("/tty-caf\xc3\xa9\r\ncaf\xe9\r\ncaf\xc3\xa9\r\nx\0y\r\n/dev/ttyS7\r\n"));
    EXPECT_TRUE(desk.boxes.isEmpty()) << desk.boxes.value(0).text.toStdString();

    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(program->f_comm().isOpen()) << desk.boxes.value(0).text.toStdString();
    EXPECT_EQ(program->f_comm().device(), device);
}

} // namespace
