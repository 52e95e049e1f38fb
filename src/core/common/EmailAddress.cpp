/*
 * Checks an address by splitting it at the first at sign and testing both parts against a small
 * ASCII character set, without asking whether the domain exists.
 */
#include "core/common/EmailAddress.h"

namespace korvex {

namespace {

bool IsAddressCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.'
           || u == u'_';
}

bool AllAddressCharacters(QStringView text)
{
    for (const QChar c : text) {
        if (!IsAddressCharacter(c))
            return false;
    }
    return true;
}

} // namespace

bool IsValidEmail(const QString& text)
{
    // Only the first at sign splits the text; a second one falls into the domain, where the
    // character check refuses it.
    const qsizetype at = text.indexOf(u'@');
    if (at < 0 || text.contains(QStringLiteral("..")))
        return false;
    const QStringView local = QStringView(text).left(at);
    const QStringView domain = QStringView(text).mid(at + 1);
    if (local.isEmpty() || domain.size() < 4)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    if (dot >= 0 && dot == domain.size() - 1)
        return false;
    return AllAddressCharacters(local) && AllAddressCharacters(domain);
}

} // namespace korvex
