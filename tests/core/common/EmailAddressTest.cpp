#include "core/common/EmailAddress.h"
#include <gtest/gtest.h>

using namespace korvex;

TEST(EmailAddress, IsValidEmailFollowsTheAccountRule)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"joe@abcd", true},  // a four-character domain needs no dot
        {u"joe@abc", false},  // a domain of three characters
        {u"joe@abc.", false}, // the domain's only dot is its last character
        {u"joe@a.b.", true},  // its first dot is not its last character
        {u"j.o-e_1@mail.example.com", true},
        {u"j..oe@example.com", false}, // adjacent dots, in the local part
        {u"joe@example..com", false},  // or in the domain
        {u"@example.com", false},      // empty local part
        {u"joe.example.com", false},   // no at sign
        {u"", false},
        {u"jo e@example.com", false}, // a blank
        {u"joe@exa mple.com", false},
        {u"joe@ex@ample.com", false},               // a second at sign
        {u"joe+tag@example.com", false},            // '+' is not among the allowed characters
        {u"joe@example.com\r\nBcc: x@y.zz", false}, // a header cannot be smuggled in
        {u"<joe@example.com>", false},
        {u"jo\u00e9@example.com", false}, // letters A-Z and a-z only
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf16(text)), valid) << QString::fromUtf16(text).toStdString();
}
