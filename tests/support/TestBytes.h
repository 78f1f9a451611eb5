#pragma once

#include <QByteArray>

// Bytes the link tests send and look for.

// size bytes that differ from seed to seed and run through every value: a byte lost, doubled or
// moved shows.
inline QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

// The 9-byte header of a binary write as it goes on the wire: 1, then address and count big-endian.
inline QByteArray blockHeader(quint32 address, quint32 count) {
    QByteArray h(1, '\x01');
    for (quint32 v : {address, count})
        for (int shift = 24; shift >= 0; shift -= 8)
            h += char((v >> shift) & 0xFF);
    return h;
}
