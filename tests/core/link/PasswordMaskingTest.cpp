#include "core/link/PasswordMasking.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

QString Frame(const QStringList& lines)
{
    return lines.join(u";\r\n"_s) + u";\r\n"_s;
}

TEST(PasswordMasking, ValuesOfPasswordItemsBecomeStars)
{
    struct Case {
        const char* name;
        QString text;
        QString masked;
    };
    const Case cases[] = {
        {"a multi-item frame",
         Frame({u"START"_s, u"SETURL"_s, u"http://x.example"_s, u"#"_s, u"SETPASSWORD"_s, u"secret"_s, u"#"_s,
                u"SETUSERNAME"_s, u"ann"_s, u"#"_s, u"/START"_s}),
         Frame({u"START"_s, u"SETURL"_s, u"http://x.example"_s, u"#"_s, u"SETPASSWORD"_s, u"******"_s, u"#"_s,
                u"SETUSERNAME"_s, u"ann"_s, u"#"_s, u"/START"_s})},
        {"the gateway's reply", u"START;\r\nPASSWORD;\r\npw1;\r\n#;\r\n/START;\r\n"_s,
         u"START;\r\nPASSWORD;\r\n***;\r\n#;\r\n/START;\r\n"_s},
        {"a chunk that ends inside the value", u"START;\r\nSETPASSWORD;\r\nsec"_s, u"START;\r\nSETPASSWORD;\r\n***"_s},
        {"a chunk that ends after some values", u"SETPASSWORD;\r\nab;\r\ncd;\r\n"_s,
         u"SETPASSWORD;\r\n**;\r\n**;\r\n"_s},
        {"an empty value", u"SETPASSWORD;\r\n;\r\n#;\r\n"_s, u"SETPASSWORD;\r\n;\r\n#;\r\n"_s},
        {"a value with semicolons", u"SETPASSWORD;\r\na;b;\r\n#;\r\n"_s, u"SETPASSWORD;\r\n***;\r\n#;\r\n"_s},
        {"a value that ends in the item end's character", u"SETPASSWORD;\r\nab#;\r\n"_s, u"SETPASSWORD;\r\n**#;\r\n"_s},
        {"values that end in a marker's word", u"PASSWORD;\r\nRESTART;\r\nx/START;\r\n#;\r\n"_s,
         u"PASSWORD;\r\n*******;\r\n*******;\r\n#;\r\n"_s},
        {"a key line with blanks", u"START;\r\n PASSWORD ;\r\npw1;\r\n#;\r\n"_s,
         u"START;\r\n PASSWORD ;\r\n***;\r\n#;\r\n"_s},
        // The parser trims control characters around a key as it trims blanks.
        {"NUL beside the key", u"START;\r\nPASSWORD"_s + QChar(0) + u";\r\npw1;\r\n#;\r\n"_s,
         u"START;\r\nPASSWORD"_s + QChar(0) + u";\r\n***;\r\n#;\r\n"_s},
        {"SOH beside the key", u"\x01PASSWORD;\r\npw1;\r\n#;\r\n"_s, u"\x01PASSWORD;\r\n***;\r\n#;\r\n"_s},
        {"DEL beside the key", u"SETPASSWORD\x7F;\r\npw1;\r\n#;\r\n"_s, u"SETPASSWORD\x7F;\r\n***;\r\n#;\r\n"_s},
        {"a C1 control beside the key", u"PASSWORD\u0090;\r\npw1;\r\n#;\r\n"_s, u"PASSWORD\u0090;\r\n***;\r\n#;\r\n"_s},
        {"a line break inside the key line", u"PASSWORD\r\n;\r\npw1;\r\n#;\r\n"_s,
         u"PASSWORD\r\n;\r\n***;\r\n#;\r\n"_s},
        // "#; " CR LF is no item end to the parser: it and the next line are one value.
        {"a value line that only looks like the item end", u"PASSWORD;\r\n#; \r\npw1;\r\n#;\r\n"_s,
         u"PASSWORD;\r\n********;\r\n#;\r\n"_s},
        {"a request without values", u"GETPASSWORD;\r\n#;\r\nGETURL;\r\n#;\r\n"_s,
         u"GETPASSWORD;\r\n#;\r\nGETURL;\r\n#;\r\n"_s},
        {"a chunk that starts after the key line", u"pw;\r\n#;\r\n/START;\r\n"_s, u"pw;\r\n#;\r\n/START;\r\n"_s},
        {"a frame that ends without the item end", u"PASSWORD;\r\npw;\r\n/START;\r\nSTART;\r\nURL;\r\nu;\r\n"_s,
         u"PASSWORD;\r\n**;\r\n/START;\r\nSTART;\r\nURL;\r\nu;\r\n"_s},
        {"a frame that starts again", u"PASSWORD;\r\npw;\r\nSTART;\r\nURL;\r\nu;\r\n"_s,
         u"PASSWORD;\r\n**;\r\nSTART;\r\nURL;\r\nu;\r\n"_s},
        {"an end line after a line break inside a value", u"PASSWORD;\r\npw\r\n/START;\r\nURL;\r\n"_s,
         u"PASSWORD;\r\n***\n/START;\r\nURL;\r\n"_s},
        // Without CR LF there is no frame to read a password from.
        {"LF line ends", u"SETPASSWORD;\nxyz;\n#;\nSETURL;\nu;\n"_s, u"SETPASSWORD;\nxyz;\n#;\nSETURL;\nu;\n"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPasswords(c.text), c.masked) << c.name;
}

TEST(PasswordMasking, AStreamInChunksShowsNoValueWhereverItIsCut)
{
    const QString stream = u"START;\r\nPASSWORD;\r\nswordfish;\r\n#;\r\nURL;\r\nhttp://u;\r\n#;\r\n/START;\r\n"_s;
    const QString whole = MaskPasswords(stream);
    for (qsizetype a = 1; a < stream.size(); ++a) {
        for (qsizetype b = a; b < stream.size(); ++b) {
            PasswordMask mask;
            QString logged = mask.mask(stream.left(a));
            logged += mask.mask(stream.mid(a, b - a));
            logged += mask.mask(stream.mid(b));
            ASSERT_EQ(logged.size(), stream.size());
            EXPECT_FALSE(logged.contains(u"sword"_s)) << a << ' ' << b;
            for (qsizetype i = 0; i < stream.size(); ++i) {
                // A cut may mask more than the whole text shows, never less.
                if (whole[i] == u'*')
                    ASSERT_EQ(logged[i], u'*') << a << ' ' << b << ' ' << i;
                else
                    ASSERT_TRUE(logged[i] == stream[i] || logged[i] == u'*') << a << ' ' << b << ' ' << i;
            }
        }
    }
}

TEST(PasswordMasking, AnEndlessKeyLineIsTakenForAPasswordKey)
{
    PasswordMask mask;
    const QString blanks(5000, u' ');
    EXPECT_EQ(mask.mask(blanks), blanks);
    EXPECT_EQ(mask.mask(u"PASSWORD;\r\npw;\r\n#;\r\n"_s), u"PASSWORD;\r\n**;\r\n#;\r\n"_s);
}

} // namespace
} // namespace korvex
