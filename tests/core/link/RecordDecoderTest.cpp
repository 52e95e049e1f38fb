#include "core/link/RecordDecoder.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

struct RecordCase {
    RecordLayout layout;
    const char* record;
    const char* time;
    const char* number;
};

TEST(DecodeRecord, EveryLayoutAndShortRecords)
{
    using enum RecordLayout;
    const RecordCase cases[] = {
        {Sample, "03/14/2011 17:59:30,1234.5", "2011-03-14 17:59:30", "1234.5"},
        {Sample, "03x14x2011x17x59x30x-0.25", "2011-03-14 17:59:30", "-0.25"},
        {MinuteSample, "03/14/2011 17:59:30,1.5", "2011-03-14 17:59:00", "1.5"},
        {Hour, "03/14/2011 17:00,99.9", "2011-03-14 17:00:00", "99.9"},
        {Day, "03/14/2011,100", "2011-03-14 00:00:00", "100"},
        {Month, "03/2011,7", "2011-03-01 00:00:00", "7"},
        {Year, "2011,8", "2011-01-01 00:00:00", "8"},
        // Date fields present, no number.
        {Sample, "03/14/2011 17:59:30", "2011-03-14 17:59:30", ""},
        {Sample, "03/14/2011 17:59:30,", "2011-03-14 17:59:30", ""},
        {MinuteSample, "03/14/2011 17:59", "2011-03-14 17:59:00", ""},
        {Hour, "03/14/2011 17:00", "2011-03-14 17:00:00", ""},
        {Day, "03/14/2011", "2011-03-14 00:00:00", ""},
        {Month, "03/2011", "2011-03-01 00:00:00", ""},
        {Year, "2011", "2011-01-01 00:00:00", ""},
        // Too short for the date fields.
        {Sample, "03/14/2011 17:59:3", "", ""},
        {MinuteSample, "03/14/2011 17:5", "", ""},
        {Hour, "03/14", "", ""},
        {Day, "03/14/201", "", ""},
        {Month, "03/201", "", ""},
        {Year, "201", "", ""},
        {Year, "", "", ""},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.record);
        const DecodedRecord decoded = DecodeRecord(c.layout, QString::fromLatin1(c.record));
        EXPECT_EQ(decoded.time, QString::fromLatin1(c.time));
        EXPECT_EQ(decoded.number, QString::fromLatin1(c.number));
    }
}

TEST(RecordValues, CountSelectsThePresentRecords)
{
    const QStringList values = {u"2"_s, u"a"_s, u"b"_s, u"c"_s};
    EXPECT_EQ(RecordValues(values), QStringList({u"a"_s, u"b"_s}));
    EXPECT_EQ(RecordValues({u"5"_s, u"a"_s}), QStringList{u"a"_s});
    EXPECT_EQ(RecordValues({u"0"_s, u"a"_s}), QStringList());
    EXPECT_EQ(RecordValues({u"-1"_s, u"a"_s}), QStringList());
    EXPECT_EQ(RecordValues({u"x"_s, u"a"_s}), QStringList());
    EXPECT_EQ(RecordValues({u"99999999999999999999999"_s, u"a"_s}), QStringList());
    EXPECT_EQ(RecordValues({}), QStringList());
    EXPECT_EQ(RecordValues({u"3"_s}), QStringList());
}

} // namespace
} // namespace korvex
