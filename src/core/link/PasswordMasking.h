#pragma once
#include <QString>

namespace korvex {

// Masks the values of password items in frame text for the communication log, as the
// frame parser reads the text: an item whose key (FrameKey) is "PASSWORD" or
// "SETPASSWORD" has every value character turned into a star, up to the item's end,
// the frame's end line or a new frame's start line. The text keeps its length and its
// separators, so the log still shows the frame's shape.
//
// One object follows one stream that arrives in chunks, so that a key or a separator
// cut at one chunk's end is told by the rest in the next. Where a chunk ends inside
// what may be a separator, the characters are masked rather than guessed.
class PasswordMask {
public:
    QString mask(const QString& chunk);

private:
    QString maskedUnit(const QString& unit, bool cut);

    bool m_inSecret = false;
    QString m_unit;     // the text since the last ";" CR LF
    bool m_cut = false; // m_unit holds only the end of a text too long to be a key
};

// The masked text of a whole frame (or any text that begins a stream).
QString MaskPasswords(const QString& text);

} // namespace korvex
