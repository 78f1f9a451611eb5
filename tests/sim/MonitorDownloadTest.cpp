/*
 * Feeds the monitor a complete binary write byte by byte, as the PC would send it. It then checks
 * from the monitor's replies and from RAM whether the write was taken.
 */
#include "Monitor.h"

#include <gtest/gtest.h>

#include <string>

// The monitor's binary write in process: which writes fit the console's 2 MiB of RAM, through
// each of its windows.
namespace {

using yarozesim::Monitor;

struct RangeCase {
    const char* name;
    std::uint32_t address;
    std::uint32_t count;
    bool taken;
};

class DownloadRange : public ::testing::TestWithParam<RangeCase> {};

// The bytes the PC sends for "bwr": the command, the header, the blocks with their sums.
std::string binaryWrite(std::uint32_t address, const std::string& data) {
    std::string bytes = "bwr\r";
    // The header is 01, followed by the address and then the byte count, each big-endian.
    bytes += '\x01';
    for (std::uint32_t v : {address, std::uint32_t(data.size())})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((v >> shift) & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += Monitor::BlockData) {
        std::string block = data.substr(at, Monitor::BlockData);
        // The last block is padded with zeros to full size, and the sum covers the padding too.
        block.resize(Monitor::BlockData, '\0');
        // The sum of the block's bytes modulo 256, kept in an unsigned char.
        unsigned char sum = 0;
        for (char c : block)
            sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
        bytes += '\x02' + block + char(sum);
    }
    return bytes;
}

TEST_P(DownloadRange, AWriteThatFitsIsTakenOneThatDoesNotIsRefused) {
    const RangeCase& c = GetParam();
    yarozesim::Bus bus;
    Monitor monitor(bus, 115200, {}, "test", 0);
    const std::string data(c.count, '\x5a');
    for (char byte : binaryWrite(c.address, data))
        monitor.receive(static_cast<std::uint8_t>(byte));
    std::string said;
    for (const auto& action : monitor.actions())
        said += action.bytes;
    // A refusal is recognised only by its message among everything the monitor sent.
    EXPECT_EQ(said.find("bwr: address out of range") == std::string::npos, c.taken) << said;
    // Masking to the physical address makes the three windows index RAM alike: 801FFFF0 plus 16
    // gives a last byte of 001FFFFF.
    const std::uint32_t last = (c.address & 0x1FFFFFFFu) + c.count - 1;
    if (c.taken) {
        EXPECT_EQ(bus.ram()[last], 0x5a);
        EXPECT_EQ(bus.ram()[c.address & 0x1FFFFFFFu], 0x5a);
    }
}

// In kseg1, A01FF800 masks to 001FF800, and 2048 bytes end on 001FFFFF, RAM's last byte. Starting
// one byte later overflows by one.
INSTANTIATE_TEST_SUITE_P(
    Writes, DownloadRange,
    ::testing::Values(RangeCase{"ends on RAM's last byte", 0x801FFFF0u, 16, true},
                      RangeCase{"one byte past RAM", 0x801FFFF1u, 16, false},
                      RangeCase{"the last byte alone", 0x801FFFFFu, 1, true},
                      RangeCase{"a block that ends on the last byte through kseg1", 0xA01FF800u, 2048, true},
                      RangeCase{"a block one byte past through kseg1", 0xA01FF801u, 2048, false},
                      RangeCase{"the last byte through kuseg", 0x001FFFFFu, 1, true},
                      RangeCase{"the first byte past RAM through kuseg", 0x00200000u, 1, false},
                      RangeCase{"all of RAM", 0x80000000u, 2u * 1024u * 1024u, true}));

} // namespace
