#pragma once

#include <QString>
#include <QStringList>

// The serial line's vocabulary, written once for every floor that names it: the seven speeds the
// speed lists offer, in list order, and the I/O bases of COMM 1 to COMM 4 with the interrupt beside
// each, as the console program's "-p" option and the launch lines write them. Speeds travel as bits
// per second; a list position becomes one only here (the settings record keeps the position).
namespace kelvane::base {

// The seven line speeds in list order, bits per second.
inline constexpr int LineSpeeds[] = {9600, 14400, 19200, 28800, 33600, 57600, 115200};
inline constexpr int LineSpeedCount = int(sizeof(LineSpeeds) / sizeof(LineSpeeds[0]));
// The boot monitor's own speed, the one it starts at.
inline constexpr int MonitorSpeed = 9600;

// The speed at a list position; 0 (no speed) outside 0..6.
int lineSpeedAt(int position);
// The list position of a speed; -1 when it is not one of the seven.
int lineSpeedPosition(int bitsPerSecond);
bool isLineSpeed(int bitsPerSecond);
// "9600" … "115200": a speed as the lists and the launch lines write it; empty for no line speed.
QString lineSpeedText(int bitsPerSecond);
// The seven texts in list order.
QStringList lineSpeedTexts();

// A COMM port's place on the PC: its I/O base and interrupt.
struct CommBase {
    int ioBase;
    int irq;
};
inline constexpr int CommPortCount = 4;
// COMM 1 to COMM 4 as the console program knows them; COMM 1 is 0x02e8, not the usual 0x03f8.
inline constexpr CommBase CommBases[CommPortCount] = {{0x02e8, 4}, {0x02f8, 3}, {0x03e8, 4}, {0x03f8, 3}};

// "0x02e8,4" for COMM 1 … "0x03f8,3" for COMM 4; empty for any other number.
QString commBaseText(int comPort);
// The COMM port (1 to 4) whose I/O base is address; 0 for none.
int comPortAtIoBase(int address);
// The four texts of commBaseText in order, two spaces apart: "0x02e8,4  0x02f8,3  0x03e8,4  0x03f8,3".
QString commBasesText();

} // namespace kelvane::base
