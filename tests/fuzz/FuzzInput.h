#pragma once
// What the fuzz targets share: how an input becomes a received stream cut into chunks,
// and how a broken invariant stops the run.
#include "core/link/Protocol.h"
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korvex::fuzz {

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The first two bytes seed the chunk cuts; the rest is the received stream.
struct ReceivedStream {
    QString text;
    QStringList chunks;
};

inline ReceivedStream Received(const uint8_t* data, size_t size)
{
    ReceivedStream r;
    if (size < 2)
        return r;
    uint32_t seed = (uint32_t(data[0]) << 8 | data[1]) + 1;
    r.text = WireToText(QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));
    for (qsizetype at = 0; at < r.text.size();) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const qsizetype length = std::min<qsizetype>(1 + seed % 24, r.text.size() - at);
        r.chunks << r.text.mid(at, length);
        at += length;
    }
    return r;
}

} // namespace korvex::fuzz
