#pragma once
// PNG chunks built by hand, for files that Qt's writer does not make.

#include <QByteArray>
#include <QtEndian>

// CRC-32 of a chunk's type and data (polynomial 0xEDB88320).
inline quint32 PngCrc(const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// One chunk: length, type, data, CRC.
inline QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    char be[4];
    qToBigEndian(quint32(data.size()), be);
    out.append(be, 4);
    out.append(type + data);
    qToBigEndian(PngCrc(type + data), be);
    out.append(be, 4);
    return out;
}
