/*
 * Bytes go through a small state machine. An ESC moves to Start, and a following '[' moves to
 * Sequence, whose parameter bytes 0x20 to 0x3F are skipped until a final byte 0x40 to 0x7E ends
 * it. Every other byte is a line end, a backspace or a kept character. The state lives in the
 * members, so an escape sequence or a CR LF split across two feed calls is still handled.
 */
#include "link/LineAssembler.h"

namespace kelvane::link {

namespace {
constexpr char kEsc = 0x1B;
// A control sequence longer than this is not one: its bytes are dropped and reading goes on.
constexpr int kSequenceMax = 32;
} // namespace

void LineAssembler::dropPartial() {
    m_partial.clear();
    m_afterCr = false;
    m_escape = Escape::None;
}

QStringList LineAssembler::feed(const QByteArray& bytes) {
    QStringList done;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        // The byte after ESC is dropped whether or not it is '['. Anything else makes a two-byte
        // escape.
        if (m_escape == Escape::Start) {
            m_escape = byte == '[' ? Escape::Sequence : Escape::None;
            m_sequenceLength = 0;
            continue;
        }
        if (m_escape == Escape::Sequence) {
            // After kSequenceMax parameter bytes the sequence is given up, and the byte falls
            // through to be handled as itself.
            if (byte >= 0x20 && byte <= 0x3F && ++m_sequenceLength <= kSequenceMax) continue;
            m_escape = Escape::None;
            if (byte >= 0x40 && byte <= 0x7E) continue;
            // Not a sequence after all: the byte counts as itself.
        }
        // An LF right after a CR ends no second line, so CR LF gives one line. Any other byte that
        // reaches here clears the flag.
        const bool afterCr = m_afterCr;
        m_afterCr = false;
        if (byte == '\r') {
            done << m_partial;
            m_partial.clear();
            m_afterCr = true;
        } else if (byte == '\n') {
            if (!afterCr) {
                done << m_partial;
                m_partial.clear();
            }
        } else if (ch == kEsc) {
            m_escape = Escape::Start;
        } else if (byte == 0x08) {
            m_partial.chop(1);
        } else if (byte == '\t' || (byte >= 0x20 && byte != 0x7F && (byte < 0x80 || byte >= 0xA0))) {
            m_partial += QChar(byte);
            // The WrapAt-th character completes the cut line, and the next character starts a new
            // one.
            if (m_partial.size() >= WrapAt) {
                done << m_partial;
                m_partial.clear();
            }
        }
    }
    return done;
}

} // namespace kelvane::link
