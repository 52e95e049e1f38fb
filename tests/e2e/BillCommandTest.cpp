// korvex-collect bill: the bill of a gateway's days as CSV, as a script reads it.
#include "CollectProgramFixture.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"

namespace korvex::test {
namespace {

using BillCommand = CollectProgram<40>;
// Runs the whole path from stored rows to printed text: the tariff goes into the settings, the
// hour rows into the database, and the program then reads both. The output is compared as one
// exact string, so a change of column order, decimals or line endings fails here.
TEST_F(BillCommand, PrintsTheBillOfTheDaysAsCsvWithATotal)
{
    // A flat 0.25, a standing charge of 0.50 a day and 5 % tax; 10 kWh on each of
    // 1 … 3 March and 4 kWh on the 4th, which the bill leaves out.
    WriteSystemBasicSection(T("Tariff"), {{T("tariffMode"), T("0")},
                                          {T("simpleRate"), T("0.25")},
                                          {T("StandingCharge"), T("0.5")},
                                          {T("TaxPercent"), T("5")}});
    QList<TCollectData> hours;
    // The meter's running total before the first row. Each row adds its 2 kWh before storing it,
    // so SumEnergy starts at 502 and stays in step with Energy, ending at 534.
    double reading = 500;
    for (int day = 1; day <= 4; ++day)
        for (int hour = 10; hour < (day == 4 ? 12 : 15); ++hour) {
            TCollectData r;
            r.ZQ52G_ID = Id;
            r.ZQ52T_ID = T("1");
            r.CollectTime = QStringLiteral("2025-03-%1 %2:00:00").arg(day, 2, 10, QChar(u'0')).arg(hour);
            r.Energy = 2;
            r.SumEnergy = reading += 2;
            r.Type = 1;
            hours << r;
        }
    InsertRows(TStoreTable::HourData, hours);
    // The test wrote the rows itself, so it lets go of its own connections before the program
    // opens the same database.
    ReleaseDatabaseConnections();

    const Finished run = collect({T("bill"), T("--from"), T("2025-03-01"), T("--to"), T("2025-03-03")});
    EXPECT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
    // 30 kWh at 0.25 is 7.50 and three days at 0.50 are 1.50; the tax is 5 % of their sum, 9.00,
    // so 0.45, and the total is 9.45. Counting 4 March would give 34 kWh and four days.
    EXPECT_EQ(run.out.toStdString(), "line,quantity,unit,unit price,amount\n"
                                     "Energy,30.000,kWh,0.2500,7.50\n"
                                     "Standing charge,3,day,0.5000,1.50\n"
                                     "Tax 5%,9.00,amount,0.0500,0.45\n"
                                     "total,,,,9.45\n");
    EXPECT_EQ(run.err, QString());

    // The command line is well formed here, so the result is ExitFailure, not ExitWrongUsage.
    const Finished unknown =
        collect({T("bill"), T("--gateway"), T("99"), T("--from"), T("2025-03-01"), T("--to"), T("2025-03-03")});
    EXPECT_EQ(unknown.exitCode, ExitFailure);
    EXPECT_TRUE(unknown.err.contains(T("bill: gateway 99 is not configured"))) << unknown.err.toStdString();
    EXPECT_EQ(unknown.out, QString());
}

TEST_F(BillCommand, ATariffItCannotUseEndsWithTwoAndPrintsNoBill)
{
    // Read as 0, such a tax would leave its line out of a bill that looks whole.
    const struct {
        const char* key;
        const char* value;
        // Text that is no number and a number outside its range give different messages: 1e308
        // parses, and is refused only by the limit of 100.
        const char* says;
    } cases[] = {
        {"TaxPercent", "abc", "SystemBasic.ini [Tariff] TaxPercent: 'abc' is not a valid floating point value"},
        {"TaxPercent", "1e308", "SystemBasic.ini [Tariff] TaxPercent: 1e+308 is out of range (0 to 100)"},
        {"StandingCharge", "-0.5", "SystemBasic.ini [Tariff] StandingCharge: -0.5 is out of range (0 or more)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Both keys get usable values before one is spoilt, so the tax left by the second case
        // cannot be what the third one reports.
        WriteSystemBasicSection(T("Tariff"), {{T("StandingCharge"), T("0.5")}, {T("TaxPercent"), T("5")}});
        WriteSystemBasicSection(T("Tariff"), {{T(c.key), T(c.value)}});
        const Finished run = collect({T("bill"), T("--from"), T("2025-03-01"), T("--to"), T("2025-03-03")});
        EXPECT_EQ(run.exitCode, ExitFailure);
        EXPECT_TRUE(run.err.contains(T("bill: the settings cannot be used: ") + T(c.says))) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

TEST_F(BillCommand, AWrongCommandLineEndsWithOneAndSaysWhatIsWrong)
{
    const struct {
        // 2025-02-30 has the right shape but is no date, and gets the same answer as a missing
        // --from.
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{T("bill"), T("--to"), T("2025-03-03")}, "bill needs --from yyyy-MM-dd"},
        {{T("bill"), T("--from"), T("2025-02-30"), T("--to"), T("2025-03-03")}, "bill needs --from yyyy-MM-dd"},
        {{T("bill"), T("--from"), T("2025-03-01")}, "bill needs --to yyyy-MM-dd"},
        {{T("bill"), T("--from"), T("2025-03-04"), T("--to"), T("2025-03-03")}, "--to is before --from"},
        {{T("bill"), T("--once"), T("--from"), T("2025-03-01"), T("--to"), T("2025-03-03")},
         "--once is not an option of bill"},
        {{T("--from"), T("2025-03-01")}, "--from is not an option without bill"},
        {{T("bill"), T("March")}, "unknown command: bill March"},
    };
    for (const auto& c : cases) {
        const Finished run = collect(c.arguments);
        EXPECT_EQ(run.exitCode, ExitWrongUsage) << c.says;
        EXPECT_TRUE(run.err.contains(T(c.says))) << run.err.toStdString();
        // The complaint goes to stderr alone, so a script that redirects the output gets an empty
        // file and no half bill.
        EXPECT_EQ(run.out, QString());
    }
}

} // namespace
} // namespace korvex::test
