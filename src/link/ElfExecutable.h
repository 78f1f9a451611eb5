#pragma once

#include "link/DownloadRules.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

class QIODevice;

namespace kelvane::link {

// An ELF executable as the cross linker (mipsel-linux-gnu-gcc) writes it and a load sends it, beside
// the console's own ECOFF format.
//
// Loaded: 32-bit (ELFCLASS32), little-endian (ELFDATA2LSB), MIPS (EM_MIPS), ET_EXEC. Every PT_LOAD
// program header with a memory size is a piece, numbered from 1 in program header order: p_filesz
// bytes from p_offset, then zeros up to p_memsz, so .bss starts zeroed; p_vaddr is where it goes
// and e_entry where the program starts. Program headers of other types and empty segments are
// left out, and so is a loaded segment that holds only the MIPS ABI's notes for an operating
// system (the ranges of PT_MIPS_ABIFLAGS, PT_MIPS_REGINFO and PT_MIPS_OPTIONS), which the cross
// linker places outside the console's memory.
//
// Segments that lie near each other in memory (no more than JoinGap bytes apart, in address order)
// are joined into one piece, one binary write: the zeros between them cost less on the line than
// a write's own commands and waits. A joined piece's log lines name it by its place among the
// pieces sent, as any other.
//
// Refused before anything is sent (the runtime text, then a line naming the segment):
//   "Read beyond end of file"                   the ELF header or the program headers run past the
//                                               end of the file
//   "Segment larger than the console's memory"  a memory size over 2 MiB
//   "Segment outside the console's memory"      a segment not wholly in 0x80000000 to 0x801FFFFF
//   "Segment larger in the file than in memory" p_filesz over p_memsz, which no linker writes
//   "Segment past the end of the file"          file bytes that start at or past the file's end
//   "Segments overlap in the console's memory"  two segments share a byte of memory
//   "Entry point outside the loaded segments"   e_entry in no loaded segment's memory
//   "Too many segments to send"                 more than MaxPieces writes after joining
// A segment whose file bytes start in the file but run past its end is sent with zeros for what is
// missing, as an ECOFF section is.
//
// Any other ELF file (64-bit, big-endian, another machine, not ET_EXEC) is refused with what it is
// (kindRefusal); one of the loaded kind with no loaded segment reads with nothing to load, and a
// load refuses it as any file that is no executable.
struct ElfExecutable {
    static constexpr int HeaderSize = 52;        // Elf32_Ehdr
    static constexpr int ProgramHeaderSize = 32; // Elf32_Phdr
    // Segments this close are sent as one write; one block of zeros at most stands for the gap.
    static constexpr std::uint32_t JoinGap = 2048;
    // Binary writes a load may take: each costs its commands and waits, over a second at 9600 bit/s.
    static constexpr int MaxPieces = 64;

    std::uint32_t entry = 0;
    QList<LoadPiece> pieces; // empty: nothing here to load
    ExeHeader::Refusal refusal;

    // Whether head, the file's first bytes, begins an ELF file of the loaded kind: the identity,
    // class, data encoding, type and machine (the first 20 bytes).
    static bool recognises(const QByteArray& head);
    // For head, the first bytes of an ELF file (at least 20) that recognises() does not accept: what
    // it is, as a refusal. Empty for a file that does not start as an ELF file, or is too short to say.
    static ExeHeader::Refusal kindRefusal(const QByteArray& head);
    // Reads the header and program headers of a file that recognises() accepts. The work and the
    // memory it takes are bounded by the file's size and the 16-bit program header count, never by
    // the sizes or offsets a header states.
    static ElfExecutable read(QIODevice& source);
};

} // namespace kelvane::link
