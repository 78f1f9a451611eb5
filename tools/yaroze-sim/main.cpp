// yaroze-sim: a simulated Net Yaroze boot monitor on a pseudo-terminal or a TCP port, the peer of
// the link tests and a target to try the IDE with when no console is at hand.

#include "Monitor.h"
#include "PtyLine.h"
#include "Simulator.h"
#include "TcpLine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Printed for --help, and after the message for an unknown option.
const char* const kUsage =
    "usage: yaroze-sim [options]\n"
    "Opens a pseudo-terminal and answers on it as the Net Yaroze boot monitor does.\n"
    "The first line printed names the device to use as the serial port.\n"
    "With --tcp it serves the monitor over TCP instead, as a serial-to-network server in raw\n"
    "mode does, and the first line names the device as socket://127.0.0.1:PORT.\n"
    "\n"
    "  --tcp PORT          listen on 127.0.0.1:PORT (0: any free port) instead of a pseudo-terminal,\n"
    "                      one connection at a time; bytes go at the pace of the monitor's speed,\n"
    "                      since TCP carries none, and \"hangup\" closes the connection\n"
    "  --link PATH         also make PATH a symbolic link to the device (removed at the end)\n"
    "  --rate N            speed at start, bits per second (default 9600)\n"
    "  --no-pace           answer at once instead of at the pace of the line's speed\n"
    "  --dump FILE         write the 2 MiB memory image from 0x80000000 to FILE at the end\n"
    "  --cpu-mhz N         run programs at most N million instructions a second (the console's\n"
    "                      CPU runs about 33); default: as fast as the host allows\n"
    "  --canned-go         answer \"go\" with two fixed lines instead of running the program, for\n"
    "                      tests that load bytes that are no program\n"
    "  --program-ms N      with --canned-go: how long the canned program runs (default 200)\n"
    "  --drop-ack N[,N..]  never acknowledge these blocks (counted from 1 since start)\n"
    "  --late-ack MS       send every \"Y\" MS milliseconds late\n"
    "  --silent-after N    answer nothing once N bytes have come in\n"
    "  --hangup-after N    hang up the line once N bytes have come in\n"
    "  --stall-after N     take nothing more from the line once N bytes have come in\n"
    "  --flood-dir N       answer \"dir\" with N lines of text ahead of the listing\n"
    "  --garbage           answer with noise instead of the monitor: a \">>\" after each CR,\n"
    "                      never a \"Y\"\n"
    "  --greet-dash        greet with a line of dashes and the banner, as a real monitor\n"
    "                      may, before the echo of the first byte that comes in\n"
    "  --control           read commands on stdin (wire, clear-wire, peek, dump, send, flood N,\n"
    "                      pc-rate, rate, queue, hangup, quit); the end of stdin ends the\n"
    "                      simulator. Only with it are the bytes received kept, for \"wire\".\n"
    "\n"
    "\"go\" runs the loaded program from the address in epc on an emulated MIPS CPU (MIPS I\n"
    "integer instructions, no FPU) over the 2 MiB of RAM at 80000000 (also seen at 00000000\n"
    "and A0000000) and the 1 KiB scratchpad at 1F800000. Graphics, sound, controllers, memory\n"
    "cards, CD, DMA, timers and interrupts are not emulated: a program that touches them stops\n"
    "with a line naming the device. System calls served (jump to A0/B0 with the number in t1):\n"
    "A(3Ch), B(3Dh) putchar; A(3Eh), B(3Fh) puts; A(3Fh) printf (%d %i %u %x %X %s %c %p %%,\n"
    "width, - and 0 flags); A(06h), B(38h) exit. Output goes to the line as it is printed, each\n"
    "LF as CR LF; the program waits while the line is behind, inside a long call too. A return\n"
    "from main ends the program with \"Program ended: main returned N\"; a fault (address or bus\n"
    "error, illegal instruction, break, syscall, unserved call) with \"Program stopped: ...\"\n"
    "naming it and its epc. While a program runs, the byte 03 (Ctrl+C) from the PC stops it,\n"
    "drops the output still waiting for the line, and the prompt comes back; other bytes are\n"
    "ignored.\n";

// Set only once makeLink has succeeded, so the end of main removes only a link this run made.
std::string g_link;

// Only asks the simulator to stop, so run() returns and main still removes the link before
// exiting.
void onSignal(int) {
    yarozesim::Simulator::requestStop();
}

// Parses a decimal option value and exits with status 2 unless it is a whole non-negative number,
// e.g. "12" gives 12 but "", "12x" and "-1" all stop the program.
long number(const char* text, const char* option) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0) {
        std::fprintf(stderr, "yaroze-sim: %s needs a number, not \"%s\"\n", option, text);
        std::exit(2);
    }
    return value;
}

bool makeLink(const std::string& link, const std::string& device) {
    struct stat st {};
    // lstat looks at the link itself, not what it points to, so a dangling link from an earlier
    // run is still found and replaced.
    if (lstat(link.c_str(), &st) == 0) {
        // A regular file or directory at the path is kept, and startup fails instead.
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "yaroze-sim: %s exists and is not a link; not replacing it\n", link.c_str());
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(device.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "yaroze-sim: cannot make %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    yarozesim::Options options;
    // -1 means no --tcp, and a pseudo-terminal is used; 0 is a valid port meaning any free one.
    int tcpPort = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value, advancing i past it, or exits with
        // status 2 when the option is last.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "yaroze-sim: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--tcp") {
            const long port = number(value(), "--tcp");
            if (port > 65535) {
                std::fprintf(stderr, "yaroze-sim: --tcp needs a port number from 0 to 65535, not %ld\n",
                             port);
                return 2;
            }
            tcpPort = int(port);
        } else if (arg == "--link") {
            options.link = value();
        } else if (arg == "--rate") {
            // The rate is checked against the monitor's own list of speeds, so an unknown one
            // stops startup.
            options.rate = int(number(value(), "--rate"));
            if (!yarozesim::Monitor::knownRate(options.rate)) {
                std::fprintf(stderr, "yaroze-sim: the monitor does not run at %d bit/s\n", options.rate);
                return 2;
            }
        } else if (arg == "--no-pace") {
            options.pace = false;
        } else if (arg == "--dump") {
            options.dump = value();
        } else if (arg == "--cpu-mhz") {
            options.cpuMhz = int(number(value(), "--cpu-mhz"));
            if (options.cpuMhz < 1 || options.cpuMhz > 100000) {
                std::fprintf(stderr, "yaroze-sim: --cpu-mhz needs a number from 1 to 100000\n");
                return 2;
            }
        } else if (arg == "--canned-go") {
            options.cannedGo = true;
        } else if (arg == "--program-ms") {
            options.programMs = int(number(value(), "--program-ms"));
        } else if (arg == "--drop-ack") {
            std::string list = value();
            // Splits at commas. For "3,7": at 0 the comma is at 1, giving "3"; at 2 there is none,
            // so comma is the size 3, giving "7"; at becomes 4 and the loop ends. The "<=" means a
            // trailing or doubled comma gives an empty entry, which number() rejects.
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                options.faults.dropAck.insert(number(list.substr(at, comma - at).c_str(), "--drop-ack"));
                at = comma + 1;
            }
        } else if (arg == "--late-ack") {
            options.faults.lateAckMs = int(number(value(), "--late-ack"));
        } else if (arg == "--silent-after") {
            options.silentAfter = number(value(), "--silent-after");
        } else if (arg == "--hangup-after") {
            options.hangupAfter = number(value(), "--hangup-after");
        } else if (arg == "--stall-after") {
            options.stallAfter = number(value(), "--stall-after");
        } else if (arg == "--flood-dir") {
            options.faults.floodDir = number(value(), "--flood-dir");
        } else if (arg == "--garbage") {
            options.garbage = true;
        } else if (arg == "--greet-dash") {
            options.faults.greetDash = true;
        } else if (arg == "--control") {
            options.control = true;
        } else {
            std::fprintf(stderr, "yaroze-sim: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    // Checked after every option is read, so the order of --tcp and --link on the command line
    // does not matter.
    if (tcpPort >= 0 && !options.link.empty()) {
        std::fprintf(stderr, "yaroze-sim: --link makes a link to a device file; --tcp has none\n");
        return 2;
    }
    // Declared before the bus, monitor and simulator, so it is destroyed after them and the line
    // outlives everything that uses it.
    std::unique_ptr<yarozesim::Line> owned;
    if (tcpPort >= 0) {
        auto tcp = std::make_unique<yarozesim::TcpLine>(tcpPort);
        // The error text comes from the constructor that failed, and the exit status is 1, not the
        // 2 used for bad options.
        if (!tcp->listening()) {
            std::fprintf(stderr, "yaroze-sim: %s\n", tcp->error().c_str());
            return 1;
        }
        owned = std::move(tcp);
    } else {
        auto pty = std::make_unique<yarozesim::PtyLine>();
        if (!pty->ok()) {
            std::fprintf(stderr, "yaroze-sim: %s\n", pty->error().c_str());
            return 1;
        }
        owned = std::move(pty);
    }
    yarozesim::Line& line = *owned;
    if (!options.link.empty()) {
        // The link points at the device name, so with a pseudo-terminal it leads to the slave
        // device path.
        if (!makeLink(options.link, line.device())) return 1;
        g_link = options.link;
    }
    // Installed only after the line and link exist, so an interrupt before this point ends the
    // process without running the cleanup below.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    // Ignored, so writing to a PC that has gone away fails with an error the simulator can handle,
    // instead of killing the process before the link is removed.
    std::signal(SIGPIPE, SIG_IGN);

    // The console's memory map, which the monitor's downloads and the program's CPU share.
    yarozesim::Bus bus;
    yarozesim::Monitor monitor(bus, options.rate, options.faults,
                               // No "-" in it: the PC counts such lines to find a directory listing.
                               "Yaroze simulator: this is a simulated Net Yaroze on " + line.device(),
                               options.programMs, options.cannedGo);
    // The simulator takes the options, the line, the bus and the monitor by reference; run()
    // returns the exit status.
    yarozesim::Simulator simulator(options, line, bus, monitor);
    const int code = simulator.run();
    // Removed before returning whatever status run() gave, including after a stop asked for by a
    // signal.
    if (!g_link.empty()) ::unlink(g_link.c_str());
    return code;
}
