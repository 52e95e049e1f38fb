#include "core/link/PasswordMasking.h"
#include "core/link/Protocol.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSeparator = u";\r\n"_s;
// A unit longer than this cannot sensibly be a key; only its end is kept, and it is
// taken for a password key so that nothing after it can show.
constexpr qsizetype kLongestUnit = 4096;

// The index in the chunk just past the ";" CR LF that ends the current unit, which may
// have begun in the previous chunk (held); -1 when the chunk does not end it.
qsizetype UnitEnd(const QString& held, const QString& chunk, qsizetype from)
{
    if (from == 0 && held.endsWith(u";\r"_s) && chunk.startsWith(u'\n'))
        return 1;
    if (from == 0 && held.endsWith(u';') && chunk.startsWith(u"\r\n"_s))
        return 2;
    const qsizetype at = chunk.indexOf(kSeparator, from);
    return at < 0 ? -1 : at + kSeparator.size();
}

bool IsPasswordKey(const QString& unit, bool cut)
{
    const QString key = FrameKey(unit);
    return cut || key == u"PASSWORD"_s || key == u"SETPASSWORD"_s;
}

// Whether the unit ends in the line, as a whole line: after a line feed inside the
// unit, or as the whole unit (which follows a separator or the stream's start).
bool EndsInLine(const QString& unit, bool cut, const QString& line)
{
    return (unit == line && !cut) || unit.endsWith(u'\n' + line);
}

} // namespace

// A secret unit and its separator as logged: stars, but the item end, a marker line
// and the line feed before it stay, and say where the secret ends.
QString PasswordMask::maskedUnit(const QString& unit, bool cut)
{
    const auto stars = [](qsizetype n) { return QString(std::max<qsizetype>(n, 0), u'*'); };
    for (QStringView marker : {FrameEndMarker, FrameStartMarker}) {
        const QString line = marker.chopped(kSeparator.size()).toString();
        if (EndsInLine(unit, cut, line)) {
            m_inSecret = false;
            const qsizetype rest = unit.size() - line.size();
            return rest > 0 ? stars(rest - 1) + u'\n' + line + kSeparator : line + kSeparator;
        }
    }
    if (unit.endsWith(u'#')) {
        m_inSecret = false;
        return stars(unit.size() - 1) + u'#' + kSeparator;
    }
    return stars(unit.size()) + kSeparator;
}

QString PasswordMask::mask(const QString& chunk)
{
    QString out;
    out.reserve(chunk.size());
    qsizetype pos = 0;
    while (pos < chunk.size()) {
        const qsizetype end = UnitEnd(m_unit, chunk, pos);
        const QString part = chunk.mid(pos, (end < 0 ? chunk.size() : end) - pos);
        if (end < 0) {
            // The unit goes on in the next chunk.
            out += m_inSecret ? QString(part.size(), u'*') : part;
            m_unit += part;
            if (m_unit.size() > kLongestUnit) {
                m_unit = m_unit.right(FrameEndMarker.size());
                m_cut = true;
            }
            break;
        }
        QString unit = m_unit + part;
        unit.chop(kSeparator.size());
        const bool cut = std::exchange(m_cut, false);
        m_unit.clear();
        if (m_inSecret) {
            out += maskedUnit(unit, cut).right(part.size());
        } else {
            out += part;
            m_inSecret = IsPasswordKey(unit, cut);
        }
        pos = end;
    }
    return out;
}

QString MaskPasswords(const QString& text)
{
    return PasswordMask().mask(text);
}

} // namespace korvex
