#include "core/export/DataMail.h"
#include "../store/StoreFixture.h"
#include "core/store/Ingestion.h"
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::Gw;
using test::Row;

class DataMailTest : public test::StoreTest {};

// The file and the subject name the gateway, the resolution and the period listed.
TEST_F(DataMailTest, TheDataMailIsNamedByTheTableItCarries)
{
    InsertRows(TStoreTable::YearData, {Row({.meter = "1", .time = "2009-01-01 00:00:00", .power = 1, .energy = 7}),
                                       Row({.meter = "1", .time = "2011-01-01 00:00:00", .power = 1, .energy = 8})});
    const QDate date(2011, 3, 16);
    const struct {
        TDataResolution resolution;
        QString gatewayId;
        const char* file;
        const char* subject;
    } cases[] = {
        {TDataResolution::Minute, Gw, "Korvex_GW1_minute_2011-03-16.xlsx", "gateway GW1, minute, 2011-03-16"},
        {TDataResolution::Hour, Gw, "Korvex_GW1_hour_2011-03.xlsx", "gateway GW1, hour, 2011-03"},
        {TDataResolution::Day, Gw, "Korvex_GW1_day_2011-03.xlsx", "gateway GW1, day, 2011-03"},
        {TDataResolution::Week, Gw, "Korvex_GW1_week_2011.xlsx", "gateway GW1, week, 2011"},
        {TDataResolution::Month, Gw, "Korvex_GW1_month_2011.xlsx", "gateway GW1, month, 2011"},
        {TDataResolution::Year, Gw, "Korvex_GW1_year_2009-2011.xlsx", "gateway GW1, year, 2009-2011"},
        {TDataResolution::Year, u"GW2"_s, "Korvex_GW2_year.xlsx", "gateway GW2, year"}, // no rows, no years
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<TMailMessage> mail = DataTableMail(ReadDataTable(c.resolution, date, c.gatewayId));
        ASSERT_TRUE(mail.has_value());
        EXPECT_EQ(mail->attachmentName, QString::fromLatin1(c.file));
        // The present time ends the subject, as it always did.
        EXPECT_EQ(mail->subject,
                  u"Korvex energy data: "_s + QString::fromLatin1(c.subject) + u" [2011-03_16 10:30:00]"_s);
        EXPECT_TRUE(mail->attachment.startsWith("PK")); // a workbook: a zip archive
    }

    // A name that is not plain (only a hand-edited file holds one) cannot open a header.
    TDataTable odd = BuildDataTable(TDataResolution::Day, TDataCaptions(), {});
    odd.gatewayId = u"a\"b\r\nBcc: x"_s;
    odd.period = u"2011-03"_s;
    const std::optional<TMailMessage> mail = DataTableMail(odd);
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->attachmentName, u"Korvex_a_b__Bcc__x_day_2011-03.xlsx"_s);
    EXPECT_FALSE(mail->subject.contains(u'\n'));
    // Nothing of the workbook stays in data/.
    EXPECT_EQ(QDir(home.file(u"data"_s)).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
} // namespace korvex
