#include "ProgramFixture.h"

#include <QRegularExpression>

// Real programs on the simulated console, over its line as Kelvane and siocons reach it.
namespace {

// Under AddressSanitizer freed memory waits in its quarantine and every allocation carries shadow
// bytes, so a process's resident size says nothing of what it keeps: the plain build measures it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

const QByteArray kMessage = "Hello, Net Yaroze! This message came down the serial line.";

class Programs : public ProgramFixture {};

// The sample as the user guide runs it: its data file, its program, its own line and its result.
TEST_F(Programs, TheSamplePrintsWhatItComputedAndReturnsIt) {
    startSimulator();
    const QString hello = build(QStringLiteral("hello"), {QStringLiteral(KELVANE_SAMPLES "/hello/main.c"),
                                                          QStringLiteral(KELVANE_SAMPLES "/hello/count.c")});
    ASSERT_TRUE(write(0x80180000u, kMessage + '\0'));
    ASSERT_TRUE(load(hello));
    const quint32 main = symbol(hello, QStringLiteral("main"));
    // 46 letters: Hello 5, Net 3, Yaroze 6, This 4, message 7, came 4, down 4, the 3, serial 6, line 4.
    EXPECT_EQ(command(QStringLiteral("go")),
              QByteArray("go\r\nRunning program at ") + QByteArray::number(main, 16).toUpper() +
                  "\r\nmessage.dat has 46 letters\r\nProgram ended: main returned 46 (0000002E)\r\n>>");
    const QByteArray dr = command(QStringLiteral("dr"));
    EXPECT_TRUE(dr.contains(" v0=0000002E ")) << dr.toStdString();
    EXPECT_TRUE(dr.contains(" ra=80000400")) << dr.toStdString();
    // epc stays at the entry: go runs the program again, with the same answer.
    EXPECT_TRUE(dr.contains("epc=" + QByteArray::number(main, 16).toUpper())) << dr.toStdString();
    EXPECT_TRUE(command(QStringLiteral("go")).endsWith("Program ended: main returned 46 (0000002E)\r\n>>"));
    EXPECT_FALSE(sim().take(QStringLiteral("program returned 46")).isEmpty());
}

// Initialised data, zeroed data, a deep recursion on the stack, printf with arguments on the
// stack, the character and string calls, and exit with its code. At 1 MHz the program runs in
// slices of 2000 instructions, so that slices end in every kind of place, between a jump and its
// delay slot too.
TEST_F(Programs, DataBssStackAndEveryTextCall) {
    startSimulator({QStringLiteral("--cpu-mhz"), QStringLiteral("1")});
    writeFile(QStringLiteral("memory.c"), R"(#include <stdio.h>
#include <stdlib.h>
int primes[5] = {2, 3, 5, 7, 11};
int zeros[1000];
char name[] = "yaroze";
static int depth(int n) { volatile int frame[8]; frame[n % 8] = n; return n == 0 ? 0 : 1 + depth(n - 1) + frame[n % 8] - n; }
static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
int main(void)
{
    int i, sum = 0, nonzero = 0;
    for (i = 0; i < 5; i++) sum += primes[i];
    for (i = 0; i < 1000; i++) if (zeros[i]) nonzero++;
    printf("data %d bss %d fib %d depth %d\n", sum, nonzero, fib(15), depth(2000));
    printf("%d %d %d %d %d %d|%5s|%-4x|%04X|%c|%%\n", 1, 2, 3, 4, 5, 6, name, 255, 0xbe, 'z');
    putchar('>');
    puts(name);
    printf("no line end");
    exit(-3);
    return 1;
}
)");
    const QString program = build(QStringLiteral("memory"), {QStringLiteral("memory.c")});
    // Memory that was not zero: the zeros of .bss must arrive with the download.
    ASSERT_TRUE(write(0x80140000u, QByteArray(0x10000, '\x5a')));
    ASSERT_TRUE(load(program));
    const QByteArray reply = command(QStringLiteral("go"));
    EXPECT_TRUE(reply.endsWith("\r\ndata 28 bss 0 fib 610 depth 2000\r\n"
                               "1 2 3 4 5 6|yaroze|ff  |00BE|z|%\r\n"
                               ">yaroze\r\n"
                               "no line end\r\n"
                               "Program ended: exit -3 (FFFFFFFD)\r\n>>"))
        << reply.toStdString();
}

// Every way a program stops: one line naming what and where, then the prompt; the line is given
// with %1 for the address of the label "fault" in the case's function.
struct StopCase {
    const char* name;
    const char* code; // the body of an assembly block; "fault:" marks the instruction that stops
    const char* line;
    quint32 cause;           // the exception code dr then shows in cause
    const char* output = ""; // what the program printed before, as it comes off the line
};

const StopCase kStops[] = {
    {"unaligned load", "li $8, 0x80180001\nfault: lw $2, 0($8)",
     "address error on load at epc %1, address 80180001", 4},
    {"unaligned store", "li $8, 0x80180002\nfault: sw $0, 0($8)",
     "address error on store at epc %1, address 80180002", 5},
    {"jump to an odd address", "li $8, 0x80140002\nfault: jr $8",
     "address error on instruction fetch at epc 80140002, jump at %1", 4},
    {"store past RAM", "li $8, 0x80400000\nfault: sw $0, 0($8)",
     "bus error on store at epc %1, address 80400000", 7},
    {"load past RAM in kuseg", "li $8, 0x00300000\nfault: lw $2, 0($8)",
     "bus error on load at epc %1, address 00300000", 7},
    {"jump past RAM", "li $8, 0x00400000\njr $8",
     "bus error on instruction fetch at epc 00400000, address 00400000", 6},
    {"break", "fault: break 3", "break instruction, code 3 at epc %1", 9},
    {"syscall", "fault: syscall", "syscall instruction at epc %1", 8},
    {"illegal instruction", "fault: .word 0xFC000000", "illegal instruction FC000000 at epc %1", 10},
    {"overflow", "li $8, 0x7FFFFFFF\nfault: add $8, $8, $8", "arithmetic overflow at epc %1", 12},
    {"graphics", "li $8, 0x1F801814\nfault: sw $0, 0($8)",
     "graphics (GPU) 1F801810-1F801817 is not emulated: store at epc %1, address 1F801814", 7},
    {"sound through kseg1", "li $8, 0xBF801C00\nfault: lhu $2, 0($8)",
     "sound (SPU) 1F801C00-1F801FFF is not emulated: load at epc %1, address BF801C00", 7},
    {"controllers", "li $8, 0x1F801040\nfault: lbu $2, 0($8)",
     "controllers and memory cards 1F801040-1F80104F is not emulated: load at epc %1, address 1F801040", 7},
    {"CD", "li $8, 0x1F801800\nfault: sb $0, 0($8)",
     "CD 1F801800-1F801803 is not emulated: store at epc %1, address 1F801800", 7},
    {"geometry engine", "fault: mtc2 $2, $0",
     "geometry engine (coprocessor 2) instruction 48820000 is not emulated at epc %1", 10},
    {"unserved system call", ".set noreorder\nli $9, 0x12\nli $10, 0xB0\njalr $10\nnop\nfault: .set reorder",
     "system call B(12h) is not served, return address %1", 8},
    // The tables are reached through kseg1 too.
    {"unserved call through kseg1 A0",
     ".set noreorder\nli $9, 0x12\nli $10, 0xA00000A0\njalr $10\nnop\nfault: .set reorder",
     "system call A(12h) is not served, return address %1", 8},
    {"unserved call through kseg1 B0",
     ".set noreorder\nli $9, 0x12\nli $10, 0xA00000B0\njalr $10\nnop\nfault: .set reorder",
     "system call B(12h) is not served, return address %1", 8},
    {"unserved call through kseg1 C0",
     ".set noreorder\nli $9, 0x12\nli $10, 0xA00000C0\njalr $10\nnop\nfault: .set reorder",
     "system call C(12h) is not served, return address %1", 8},
    {"puts of a text outside RAM",
     ".set noreorder\nli $4, 0x80400000\nli $9, 0x3E\nli $10, 0xA0\njalr $10\nnop\nfault: .set reorder",
     "bus error on load in system call A(3Eh), address 80400000, return address %1", 7},
    // Output without a line end: the stop line still begins a line of its own.
    {"putchar through kseg1, then a stop",
     ".set noreorder\nli $4, 0x6B\nli $9, 0x3C\nli $10, 0xA00000A0\njalr $10\nnop\n.set reorder\nfault: "
     "break 3",
     "break instruction, code 3 at epc %1", 9, "k\r\n"},
    // The compiler's overflow check, beside its division check.
    {"break 6", "fault: break 6", "break instruction, code 6 (overflow) at epc %1", 9},
    // An odd address is an address error on the console's CPU, not a switch to a compressed set.
    {"jump to an address with bit 0 set", "li $8, 0x80200041\nfault: jr $8",
     "address error on instruction fetch at epc 80200041, jump at %1", 4},
    {"jump to an address ending in 3", "li $8, 0x80140003\nfault: jr $8",
     "address error on instruction fetch at epc 80140003, jump at %1", 4},
    // Later MIPS instructions that the R3000A (MIPS I) does not have, as a compiler for another
    // CPU emits them; the traps are MIPS II too.
    {"mul", ".set push\n.set mips32r2\nli $8, 7\nfault: mul $2, $8, $8\n.set pop",
     "illegal instruction 71081002 at epc %1", 10},
    {"clz", "fault: .word 0x71021020", "illegal instruction 71021020 at epc %1", 10},
    {"seb", "fault: .word 0x7C081420", "illegal instruction 7C081420 at epc %1", 10},
    {"ext", "fault: .word 0x7D023900", "illegal instruction 7D023900 at epc %1", 10},
    {"wsbh", "fault: .word 0x7C0810A0", "illegal instruction 7C0810A0 at epc %1", 10},
    {"movn", "fault: .word 0x0109100B", "illegal instruction 0109100B at epc %1", 10},
    {"beql", "fault: .word 0x51000002\nnop", "illegal instruction 51000002 at epc %1", 10},
    {"ll", "lui $8, 0x8018\nfault: .word 0xC1020000", "illegal instruction C1020000 at epc %1", 10},
    {"sc", "lui $8, 0x8018\nfault: .word 0xE1020000", "illegal instruction E1020000 at epc %1", 10},
    {"teq", "fault: .word 0x010001F4", "illegal instruction 010001F4 at epc %1", 10},
    // The instructions before it in its block run first: their fault comes first.
    {"a fault before an illegal instruction", "li $8, 0x80180001\nfault: lw $2, 0($8)\n.word 0x71081002",
     "address error on load at epc %1, address 80180001", 4},
    // Coprocessors 1 and 3 are absent: unusable, as the Cause register's unit field says.
    {"lwc1", "lui $8, 0x8018\nfault: .word 0xC5000000",
     "coprocessor 1 instruction C5000000 (not emulated) at epc %1", 11},
    {"coprocessor 3", "fault: .word 0x4C000000",
     "coprocessor 3 instruction 4C000000 (not emulated) at epc %1", 11},
    // The monitor's own low memory is no place to run: zeros there would slide back into RAM.
    {"call through a null pointer", "move $8, $0\nfault: jalr $8",
     "jump into the monitor's memory at epc 00000000, jump at %1 (a null function pointer is the usual "
     "cause)",
     6},
    {"jump past a system-call entry", "li $8, 0x800000A4\nfault: jr $8",
     "jump into the monitor's memory at epc 800000A4, jump at %1 (a null function pointer is the usual "
     "cause)",
     6},
    // The console's memory map: 1 KiB of scratchpad seen through kuseg and kseg0, data only; kseg2
    // holds nothing but the cache control register.
    {"scratchpad's last word", "li $8, 0x9F8003FC\nsw $8, 0($8)\nlw $2, 0($8)\nfault: break 3",
     "break instruction, code 3 at epc %1", 9},
    {"store past the scratchpad", "li $8, 0x1F800400\nfault: sw $0, 0($8)",
     "bus error on store at epc %1, address 1F800400", 7},
    {"scratchpad through kseg1", "li $8, 0xBF800000\nfault: lw $2, 0($8)",
     "bus error on load at epc %1, address BF800000", 7},
    {"run in the scratchpad", "li $8, 0x1F800000\njr $8",
     "bus error on instruction fetch at epc 1F800000, address 1F800000", 6},
    {"jump into kseg2", "li $8, 0xC0000000\njr $8",
     "bus error on instruction fetch at epc C0000000, address C0000000", 6},
    {"jump to the top of kseg2", "li $8, 0xFFFFFFFC\njr $8",
     "bus error on instruction fetch at epc FFFFFFFC, address FFFFFFFC", 6},
    {"jump to the GPU's address in kseg2", "li $8, 0xDF801810\njr $8",
     "bus error on instruction fetch at epc DF801810, address DF801810", 6},
    {"load from kseg2", "li $8, 0xC0000000\nfault: lw $2, 0($8)",
     "bus error on load at epc %1, address C0000000", 7},
    {"cache control", "li $8, 0xFFFE0130\nfault: sw $0, 0($8)",
     "cache control FFFE0000-FFFE01FF is not emulated: store at epc %1, address FFFE0130", 7},
};

// One program holds every case; main(n) runs case n, and "sr a0" chooses it.
QByteArray stopProgram() {
    QByteArray c = "int main(int which)\n{\n    switch (which) {\n";
    for (std::size_t i = 0; i < std::size(kStops); ++i) {
        QByteArray code = kStops[i].code;
        code.replace("fault:", "fault" + QByteArray::number(int(i)) + ":\n.globl fault" +
                                   QByteArray::number(int(i)) + "\n");
        c += "    case " + QByteArray::number(int(i)) + ":\n        __asm__ volatile(\"" +
             code.replace("\n", "\\n") +
             "\" ::: \"$2\", \"$4\", \"$8\", \"$9\", \"$10\", \"$31\", \"memory\");\n" + "        break;\n";
    }
    return c + "    }\n    return 0;\n}\n";
}

TEST_F(Programs, EveryStopHasItsLineAndThePromptComesBack) {
    startSimulator();
    writeFile(QStringLiteral("stops.c"), stopProgram());
    const QString program = build(QStringLiteral("stops"), {QStringLiteral("stops.c")});
    ASSERT_TRUE(load(program));
    const quint32 entry = symbol(program, QStringLiteral("main"));
    for (std::size_t i = 0; i < std::size(kStops); ++i) {
        const StopCase& c = kStops[i];
        SCOPED_TRACE(c.name);
        QString line = QString::fromLatin1(c.line);
        if (line.contains(QLatin1String("%1")))
            line = line.arg(QString::number(symbol(program, QStringLiteral("fault%1").arg(i)), 16)
                                .rightJustified(8, QLatin1Char('0'))
                                .toUpper());
        ASSERT_TRUE(command(QStringLiteral("sr a0 %1").arg(i, 0, 16)).endsWith(">>"));
        ASSERT_TRUE(command(QStringLiteral("sr epc %1").arg(entry, 8, 16).toUpper()).endsWith(">>"));
        const QByteArray expected = "go\r\nRunning program at " + QByteArray::number(entry, 16).toUpper() +
                                    "\r\n" + c.output + "Program stopped: " + line.toLatin1() + "\r\n>>";
        EXPECT_EQ(command(QStringLiteral("go")), expected);
        const QByteArray dr = command(QStringLiteral("dr"));
        EXPECT_TRUE(
            dr.contains("cause=" + QByteArray::number(c.cause << 2, 16).rightJustified(8, '0').toUpper()))
            << dr.toStdString();
    }
}

// Each "go" starts with the monitor's sp, whatever the program before left in it, unless the user
// set one with "sr sp". main(0) returns the sp it was started with; main(1) stops with sp far off,
// as after a stack overflow.
TEST_F(Programs, EachGoStartsFromTheMonitorsStackPointer) {
    startSimulator();
    writeFile(QStringLiteral("stack.c"), R"(__asm__(".set noreorder\n.globl main\nmain:\n"
        "  bnez $4, 1f\n  move $2, $29\n  jr $31\n  nop\n"
        "1: li $29, 0x7FFFFFF0\n  break 3\n");
)");
    const QString program = build(QStringLiteral("stack"), {QStringLiteral("stack.c")});
    ASSERT_TRUE(load(program));
    const QString entry =
        QStringLiteral("sr epc %1").arg(symbol(program, QStringLiteral("main")), 8, 16).toUpper();
    auto run = [&](int which) {
        EXPECT_TRUE(command(QStringLiteral("sr a0 %1").arg(which)).endsWith(">>"));
        EXPECT_TRUE(command(entry).endsWith(">>"));
        return command(QStringLiteral("go"));
    };
    EXPECT_TRUE(run(0).endsWith("Program ended: main returned -2145386512 (801FFFF0)\r\n>>"));
    EXPECT_TRUE(run(1).contains("Program stopped: break instruction, code 3"));
    EXPECT_TRUE(command(QStringLiteral("dr")).contains(" sp=7FFFFFF0 "));
    EXPECT_TRUE(run(0).endsWith("Program ended: main returned -2145386512 (801FFFF0)\r\n>>"));
    // The user's own choice is kept from run to run.
    EXPECT_TRUE(command(QStringLiteral("sr sp 80100000")).endsWith(">>"));
    EXPECT_TRUE(run(1).contains("Program stopped: break instruction, code 3"));
    EXPECT_TRUE(run(0).endsWith("Program ended: main returned -2146435072 (80100000)\r\n>>"));
}

// Division by zero does not trap on the console's CPU; the compiler's check after each division
// (-mcheck-zero-division, its default) runs "break 7", which stops the program.
TEST_F(Programs, DivisionByZeroStopsAtTheCompilersBreakSeven) {
    startSimulator();
    writeFile(QStringLiteral("divide.c"), "int zero;\nint main(void) { return 100 / zero; }\n");
    const QString program = build(QStringLiteral("divide"), {QStringLiteral("divide.c")});
    ASSERT_TRUE(load(program));
    const QByteArray reply = command(QStringLiteral("go"));
    static const QRegularExpression line(QStringLiteral(
        "\r\nProgram stopped: break instruction, code 7 \\(division by zero\\) at epc ([0-9A-F]{8})\r\n>>$"));
    const auto m = line.match(QString::fromLatin1(reply));
    ASSERT_TRUE(m.hasMatch()) << reply.toStdString();
    const quint32 epc = m.captured(1).toUInt(nullptr, 16);
    const quint32 main = symbol(program, QStringLiteral("main"));
    EXPECT_TRUE(epc > main && epc < main + 0x100) << reply.toStdString();
}

// A program that never returns shows its output while it runs; the break byte (Ctrl+C) stops it,
// the prompt comes back and the monitor takes a download and runs the next program.
TEST_F(Programs, TheBreakStopsAnEndlessProgramAndTheMonitorGoesOn) {
    startSimulator({QStringLiteral("--cpu-mhz"), QStringLiteral("34")});
    const QString counter =
        build(QStringLiteral("counter"), {QStringLiteral(KELVANE_SAMPLES "/counter/main.c")});
    ASSERT_TRUE(load(counter));
    send("go\r");
    EXPECT_TRUE(readUntil("frame 30\r\n", 30000).endsWith("frame 30\r\n"));
    // Typed while it runs: neither echoed nor taken as a command.
    send("dir\r");
    EXPECT_TRUE(readUntil("frame 60\r\n", 30000).endsWith("frame 60\r\n"));
    send("\x03");
    const QByteArray stopped = readUntil(">>");
    static const QRegularExpression line(
        QStringLiteral("(frame \\d+\r\n)*Program stopped: break from the PC at epc ([0-9A-F]{8})\r\n>>$"));
    const auto m = line.match(QString::fromLatin1(stopped));
    ASSERT_TRUE(m.hasMatch()) << stopped.toStdString();
    EXPECT_FALSE(stopped.contains("Directory"));
    const quint32 epc = m.captured(2).toUInt(nullptr, 16);
    const quint32 wait = symbol(counter, QStringLiteral("wait_frame"));
    const quint32 main = symbol(counter, QStringLiteral("main"));
    EXPECT_TRUE(epc >= wait && epc < main + 0x100) << stopped.toStdString();
    EXPECT_TRUE(command(QStringLiteral("dr")).contains("epc=" + m.captured(2).toLatin1()));

    const QString hello = build(QStringLiteral("hello"), {QStringLiteral(KELVANE_SAMPLES "/hello/main.c"),
                                                          QStringLiteral(KELVANE_SAMPLES "/hello/count.c")});
    ASSERT_TRUE(write(0x80180000u, kMessage + '\0'));
    ASSERT_TRUE(load(hello));
    EXPECT_TRUE(
        command(QStringLiteral("go"))
            .endsWith("message.dat has 46 letters\r\nProgram ended: main returned 46 (0000002E)\r\n>>"));
}

// Programs that print faster than the line carries, by many calls or by one call with a huge
// output: each waits for the line rather than piling its output up, within the monitor's own bounds
// (up to 255 bytes may wait when a slice starts, and a slice gives at most 256 more, each LF then
// doubled by its CR), and the break drops what still waits, so that its answer comes at once.
struct FloodCase {
    const char* name;
    const char* seen; // output that shows the program is printing
};

const FloodCase kFloods[] = {
    {"many short lines", "line 20\r\n"},
    // 1000 conversions %1024c: 1023 spaces, then the character; a megabyte in one call.
    {"one printf of a megabyte", "a"},
    {"a 16 KiB string again and again", "abcdefghij"},
};

// main(n) runs case n; the conversions past the third print whatever lies on main's stack.
const char* const kFloodProgram = R"(#include <stdio.h>
int main(int which)
{
    int i = 0;
    char format[1000 * 6 + 1], text[16 * 1024];
    switch (which) {
    case 0:
        for (;;) printf("line %d\n", i++);
    case 1:
        for (i = 0; i < 1000; i++) {
            format[6 * i] = '%'; format[6 * i + 1] = '1'; format[6 * i + 2] = '0';
            format[6 * i + 3] = '2'; format[6 * i + 4] = '4'; format[6 * i + 5] = 'c';
        }
        format[6000] = 0;
        return printf(format, 'a', 'b', 'c');
    default:
        for (i = 0; i < 16 * 1024 - 1; i++) text[i] = 'a' + i % 26;
        text[i] = 0;
        for (;;) puts(text);
    }
}
)";

TEST_F(Programs, AProgramThatFloodsTheLineStopsAtOnceAtTheBreak) {
    // At 115200 bit/s with the line's pace, the line is far slower than the program.
    startSimulator({}, 115200);
    writeFile(QStringLiteral("flood.c"), kFloodProgram);
    const QString program = build(QStringLiteral("flood"), {QStringLiteral("flood.c")});
    ASSERT_TRUE(load(program));
    const quint32 entry = symbol(program, QStringLiteral("main"));
    for (std::size_t i = 0; i < std::size(kFloods); ++i) {
        const FloodCase& c = kFloods[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(command(QStringLiteral("sr a0 %1").arg(i, 0, 16)).endsWith(">>"));
        ASSERT_TRUE(command(QStringLiteral("sr epc %1").arg(entry, 8, 16).toUpper()).endsWith(">>"));
        send("go\r");
        ASSERT_TRUE(readUntil(c.seen).endsWith(c.seen));
        send("\x03");
        const QByteArray rest = readUntil(">>");
        EXPECT_TRUE(rest.endsWith(">>")) << "no prompt after the break";
        EXPECT_TRUE(rest.contains("\r\nProgram stopped: break from the PC at epc "))
            << rest.right(200).toStdString();
        // What still waited for the line when the break came was dropped, not sent first.
        EXPECT_GT(sim().take(QStringLiteral("cut ")).mid(4).toInt(), 0);
        EXPECT_LE(sim().mostProgramOutputWaiting(), 255 + 2 * 256);
    }
}

// The resident memory of process pid in KiB, as the kernel counts it.
qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The simulator as Kelvane runs it keeps no history of what it received: session after session of
// downloads leaves its memory where it was.
TEST_F(Programs, DownloadsLeaveTheSimulatorsMemoryWhereItWas) {
    if (!kMemoryIsMeasurable) GTEST_SKIP() << "resident memory is not measured under the sanitizers";
    startSimulator({}, 0, SimulatorProcess::Control::Off);
    // A binary write of a megabyte at 80100000, its 512 blocks sent without waiting for each "Y"
    // to keep the test short.
    QByteArray megabyte = "bwr\r" + QByteArray("\x01\x80\x10\x00\x00\x00\x10\x00\x00", 9);
    for (int block = 0; block < 512; ++block)
        megabyte += '\x02' + QByteArray(2048, '\x5a') + char(0x5a * 2048 % 256);
    auto download = [&] {
        send(megabyte);
        for (int block = 0; block < 512; ++block)
            ASSERT_TRUE(readUntil("Y").endsWith("Y")) << "block " << block;
        ASSERT_TRUE(command(QString()).endsWith(">>"));
    };
    download(); // what a first download sets up
    const qint64 before = residentKiB(sim().processId());
    ASSERT_GT(before, 0);
    for (int i = 0; i < 4; ++i)
        download();
    // Four megabytes received; a kept copy of them would be all of it.
    EXPECT_LT(residentKiB(sim().processId()) - before, 1024);
}

// The simulator's peak memory in kB, as the kernel counts it.
long peakKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A loop that stores into its own instruction: the emulator translates its block again at each
// store, 100,000 times (some 60 MB of translated code, which the emulator keeps until its 1 GB
// buffer is full and then crashes). The program runs to its end and the simulator's memory stays
// within bounds.
TEST_F(Programs, CodeThatKeepsRewritingItselfRunsInBoundedMemory) {
    if (!kMemoryIsMeasurable) GTEST_SKIP() << "resident memory is not measured under the sanitizers";
    startSimulator();
    writeFile(QStringLiteral("rewrite.c"), R"(__asm__(".set noreorder\n.globl main\nmain:\n"
        "  la $10, 1f\n  lw $9, 0($10)\n  li $8, 100000\n"
        "1: sw $9, 0($10)\n  addiu $8, $8, -1\n  bnez $8, 1b\n  nop\n"
        "  jr $31\n  li $2, 5\n");
)");
    const QString program = build(QStringLiteral("rewrite"), {QStringLiteral("rewrite.c")});
    ASSERT_TRUE(load(program));
    ASSERT_TRUE(command(QStringLiteral("dr")).endsWith(">>"));
    const long before = peakKilobytes(sim().processId());
    ASSERT_GT(before, 0);
    EXPECT_TRUE(
        command(QStringLiteral("go"), 60000).endsWith("Program ended: main returned 5 (00000005)\r\n>>"));
    EXPECT_LT(peakKilobytes(sim().processId()) - before, 32 * 1024);
}

// A loop whose every block begins right after a branch, as a delay slot would: the slice may not
// end in a delay slot, and there it ends at twice its count instead of never, so that the break is
// still served. At 1 MHz a slice is 2000 instructions.
TEST_F(Programs, ALoopWhoseBlocksAllBeginAfterABranchStillAnswersTheBreak) {
    startSimulator({QStringLiteral("--cpu-mhz"), QStringLiteral("1")});
    writeFile(QStringLiteral("slot.c"), R"(__asm__(".set noreorder\n.globl main\n.globl head\nmain:\n"
        "  b head\nhead:\n  addiu $8, $8, 1\n  b head\n  nop\n");
)");
    const QString program = build(QStringLiteral("slot"), {QStringLiteral("slot.c")});
    ASSERT_TRUE(load(program));
    send("go\r");
    EXPECT_TRUE(readUntil("Running program at ").endsWith("Running program at "));
    // Some slices' time, in which nothing but the loop comes.
    EXPECT_FALSE(readUntil(">>", 200).contains(">>"));
    send("\x03");
    const QByteArray stopped = readUntil(">>");
    const quint32 head = symbol(program, QStringLiteral("head"));
    static const QRegularExpression line(
        QStringLiteral("Program stopped: break from the PC at epc ([0-9A-F]{8})\r\n>>$"));
    const auto m = line.match(QString::fromLatin1(stopped));
    ASSERT_TRUE(m.hasMatch()) << stopped.toStdString();
    const quint32 epc = m.captured(1).toUInt(nullptr, 16);
    EXPECT_TRUE(epc >= head && epc < head + 12) << stopped.toStdString();
}

// The old answer for bytes that are no program, for the tests that load such bytes.
TEST_F(Programs, CannedGoAnswersWithoutRunning) {
    startSimulator({QStringLiteral("--canned-go"), QStringLiteral("--program-ms"), QStringLiteral("0")});
    ASSERT_TRUE(write(0x80140000u, QByteArray(64, '\xff')));
    ASSERT_TRUE(command(QStringLiteral("sr epc 80140000")).endsWith(">>"));
    EXPECT_EQ(
        command(QStringLiteral("go")),
        "go\r\nRunning program at 80140000\r\nHello from the simulated Net Yaroze\r\nProgram ended\r\n>>");
}

} // namespace
