#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// Turns a stream of received chunks into whole frames: every complete frame comes
// out exactly once, in order; text outside frames is dropped.
class FrameAssembler {
public:
    // Appends a chunk and returns the frames it completed ("START;" CR LF … "/START;" CR LF).
    QStringList feed(const QString& chunk);
    void clear();
    // Text held for a frame not yet complete.
    const QString& pending() const { return m_buffer; }

private:
    QString m_buffer;
};

} // namespace korvex
