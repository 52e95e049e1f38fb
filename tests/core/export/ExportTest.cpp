#include "PythonTools.h"
#include "TestHome.h"
#include "core/common/MessageTips.h"
#include "core/export/CsvExport.h"
#include "core/export/ExportFiles.h"
#include "core/export/WorkbookExport.h"
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <functional>
#include <limits>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::RecordingMessages;
using test::TempHome;

// A minute table whose texts a spreadsheet could take for something else: a caption
// and a stored time that read as a formula, a caption with a comma and quotes.
TDataTable TrickyTable(int extraRows = 0)
{
    TDataCaptions captions;
    captions.PowerUnit = u"=1+1"_s;
    captions.EnergyUnit = u"kWh, \"net\""_s;
    captions.Cost = u"Kosten \u20ac"_s;
    TCollectData a, b;
    a.CollectTime = u"2012-02-29 23:45:00"_s;
    a.Power = 1.5;
    a.Energy = -0.025;
    a.Cost = 0.1;
    b.CollectTime = u"=1+1"_s;
    b.Power = 0.0;
    b.Energy = 1234567.125;
    b.Cost = 2.25;
    QList<TCollectData> rows{a, b};
    for (int i = 0; i < extraRows; ++i)
        rows << a;
    return BuildDataTable(TDataResolution::Minute, captions, rows);
}

QStringList DataFolderEntries(const TempHome& home)
{
    return QDir(home.file(u"data"_s)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(Export, WorkbookReadBackHoldsTheGridWithTextTimesAndNumbersAndNoFormula)
{
    if (!test::PythonModulesPresent())
        return;
    TempHome home;
    home.write(u"data/Temp.xlsx"_s, "an older export");
    ASSERT_TRUE(ExportToExcel(TrickyTable()));
    EXPECT_EQ(DataFolderEntries(home), QStringList{u"Temp.xlsx"_s}); // replaced, nothing left beside it

    const QJsonObject book =
        QJsonDocument::fromJson(test::RunPythonScript("read_workbook.py", {home.file(u"data/Temp.xlsx"_s)})).object();
    const QJsonArray rows = book[u"rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    const auto cell = [&rows](int r, int c) { return rows[r].toArray()[c].toObject(); };
    const QStringList header{u"Minute"_s, u"=1+1"_s, u"kWh, \"net\""_s, u"Kosten \u20ac"_s};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(rows[0].toArray().size(), 4); // no row-number column
        EXPECT_EQ(cell(0, c)[u"type"].toString(), u"s");
        EXPECT_EQ(cell(0, c)[u"value"].toString(), header[c]);
    }
    const double values[2][3] = {{1.5, -0.025, 0.1}, {0, 1234567.125, 2.25}};
    const QString times[2] = {u"2012-02-29 23:45"_s, u"=1+1"_s};
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(cell(r, 0)[u"type"].toString(), u"s");
        EXPECT_EQ(cell(r, 0)[u"value"].toString(), times[r - 1]);
        for (int c = 1; c < 4; ++c) {
            EXPECT_EQ(cell(r, c)[u"type"].toString(), u"n") << r << "," << c;
            EXPECT_DOUBLE_EQ(cell(r, c)[u"value"].toDouble(), values[r - 1][c - 1]);
        }
    }
    EXPECT_EQ(book[u"formulas"].toInt(), 0);
    // The grid's pixel widths, at the sheet's 7 pixels per character.
    const QJsonObject widths = book[u"widths"].toObject();
    const std::pair<const char16_t*, int> expected[] = {{u"A", 115}, {u"B", 96}, {u"C", 97}, {u"D", 122}};
    for (const auto& [column, pixels] : expected)
        EXPECT_NEAR(widths[QString::fromUtf16(column)].toDouble() * 7, pixels, 1)
            << QString::fromUtf16(column).toStdString();
}

TEST(Export, CsvFollowsRfc4180)
{
    TempHome home;
    home.write(u"data/Temp.csv"_s, "an older export");
    const QByteArray expected = "Minute,'=1+1,\"kWh, \"\"net\"\"\",Kosten \xe2\x82\xac\r\n"
                                "2012-02-29 23:45,1.5,-0.025,0.1\r\n"
                                "'=1+1,0,1234567.125,2.25\r\n";
    EXPECT_EQ(DataTableCsv(TrickyTable()), expected);
    ASSERT_TRUE(ExportToCsv(TrickyTable()));
    EXPECT_EQ(home.read(u"data/Temp.csv"_s), expected);
    EXPECT_EQ(DataTableCsv(BuildDataTable(TDataResolution::Year, TDataCaptions(), {})), "Year,kWh,Cost\r\n");
}

TEST(Export, NoCsvTextCellReadsAsAFormulaAndNumbersStayNumbers)
{
    // What a spreadsheet would run, and what it reads as plain text.
    const std::pair<QString, QByteArray> texts[] = {
        {u"=1+1"_s, "'=1+1"},
        {u"+cmd|' /C calc'!A0"_s, "'+cmd|' /C calc'!A0"},
        {u"-2+3"_s, "'-2+3"},
        {u"@SUM(A1:A9)"_s, "'@SUM(A1:A9)"},
        {u"\tx"_s, "'\tx"},
        {u"\r=1+1"_s, "\"'\r=1+1\""},
        {u"=HYPERLINK(\"http://127.0.0.1\",\"x\")"_s, "\"'=HYPERLINK(\"\"http://127.0.0.1\"\",\"\"x\"\")\""},
        {u"2012-02-29 23:45"_s, "2012-02-29 23:45"},
        {u"a=b"_s, "a=b"},
        {QString(), ""},
    };
    for (const auto& [text, field] : texts) {
        SCOPED_TRACE(text.toStdString());
        TDataTable table;
        table.columns = {{u"NO."_s, 52}, {text, 115}, {u"kWh"_s, 97}};
        table.rows = {{text, {-0.025}}};
        EXPECT_EQ(DataTableCsv(table), field + ",kWh\r\n" + field + ",-0.025\r\n");
    }
}

// A value nobody measured (a meter's first reading), and a stored value that is no
// number (a row another program wrote, an overflow): an empty cell in the grid and in
// both exports, never a 0, and the rest of the table as it is.
TEST(Export, AnUnknownValueOrOneThatIsNoNumberIsAnEmptyCell)
{
    if (!test::PythonModulesPresent())
        return;
    TempHome home;
    TCollectData odd, unknown, plain;
    odd.CollectTime = u"2012-02-29 23:45:00"_s;
    odd.Power = std::numeric_limits<double>::infinity();
    odd.Energy = -std::numeric_limits<double>::infinity();
    odd.Cost = std::numeric_limits<double>::quiet_NaN();
    unknown.CollectTime = u"2012-02-29 23:46:00"_s;
    unknown.Power = 0.0; // a measured 0 stays one
    plain.CollectTime = u"2012-02-29 23:47:00"_s;
    plain.Power = 1.5;
    plain.Energy = 0.025;
    plain.Cost = 0.1;
    const TDataTable table = BuildDataTable(TDataResolution::Minute, TDataCaptions(), {odd, unknown, plain});
    for (int c = 2; c <= 4; ++c)
        EXPECT_EQ(table.text(1, c), QString()) << c;
    EXPECT_EQ((QStringList{table.text(2, 2), table.text(2, 3), table.text(2, 4)}),
              (QStringList{u"0"_s, QString(), QString()}));
    EXPECT_EQ(table.text(3, 2), u"1.5");

    ASSERT_TRUE(ExportToCsv(table));
    EXPECT_EQ(home.read(u"data/Temp.csv"_s), "Minute,kW,kWh,Cost\r\n"
                                             "2012-02-29 23:45,,,\r\n"
                                             "2012-02-29 23:46,0,,\r\n"
                                             "2012-02-29 23:47,1.5,0.025,0.1\r\n");
    ASSERT_TRUE(ExportToExcel(table));
    const QJsonArray rows =
        QJsonDocument::fromJson(test::RunPythonScript("read_workbook.py", {home.file(u"data/Temp.xlsx"_s)}))
            .object()[u"rows"]
            .toArray();
    ASSERT_EQ(rows.size(), 4);
    const auto cell = [&rows](int r, int c) { return rows[r].toArray()[c].toObject()[u"value"]; };
    EXPECT_EQ(cell(1, 0).toString(), u"2012-02-29 23:45");
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(cell(1, c).isNull()) << c;
    EXPECT_DOUBLE_EQ(cell(2, 1).toDouble(), 0.0);
    EXPECT_FALSE(cell(2, 1).isNull());
    EXPECT_TRUE(cell(2, 2).isNull());
    EXPECT_TRUE(cell(2, 3).isNull());
    EXPECT_DOUBLE_EQ(cell(3, 1).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(cell(3, 3).toDouble(), 0.1);
}

// Runs f with this process unable to write data/, also as root: the file-system uid
// then becomes an unprivileged owner of the folder, which data/'s mode binds.
void WithDataReadOnly(const TempHome& home, const std::function<void()>& f)
{
    const uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), nobody, nobody), 0);
        while (it.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody), 0);
    }
    ASSERT_TRUE(QFile::setPermissions(home.file(u"data"_s), QFile::ReadOwner | QFile::ExeOwner));
    if (root) {
        ::setfsuid(nobody);
        ASSERT_EQ(static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))), nobody);
    }
    f();
    if (root)
        ::setfsuid(0);
    QFile::setPermissions(home.file(u"data"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs f with every file write beyond a few kilobytes failing, as on a full disk.
void WithFileSizeLimit(const std::function<void()>& f)
{
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    f();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

// The exports hold what the household used when: for its owner alone, whatever the
// umask, and also when an older file of the name was readable by others.
TEST(Export, BothExportsAreReadableByTheirOwnerOnly)
{
    TempHome home;
    const mode_t umask = ::umask(022);
    const struct {
        const char* file;
        std::function<bool(const TDataTable&)> exporter;
    } exporters[] = {{"Temp.xlsx", ExportToExcel}, {"Temp.csv", ExportToCsv}};
    for (const auto& e : exporters) {
        SCOPED_TRACE(e.file);
        const QString path = home.file(u"data/"_s + QString::fromLatin1(e.file));
        for (const bool olderFile : {false, true}) {
            if (olderFile) {
                ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                            | QFile::ReadOther));
            }
            ASSERT_TRUE(e.exporter(TrickyTable()));
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0600u) << olderFile;
        }
    }
    ::umask(umask);
}

TEST(Export, AFailedExportKeepsTheOldFileAndSaysSo)
{
    enum class Fault { FileInPlaceOfData, DataReadOnly, WriteFails, BufferedWriteFails };
    const struct {
        const char* name;
        std::function<bool(const TDataTable&)> exporter;
        const char* file;
    } exporters[] = {{"workbook", ExportToExcel, "Temp.xlsx"}, {"csv", ExportToCsv, "Temp.csv"}};
    for (const Fault fault :
         {Fault::FileInPlaceOfData, Fault::DataReadOnly, Fault::WriteFails, Fault::BufferedWriteFails}) {
        for (const auto& e : exporters) {
            SCOPED_TRACE(std::string(e.name) + " fault " + std::to_string(static_cast<int>(fault)));
            TempHome home;
            RecordingMessages messages;
            const QString oldPath =
                fault == Fault::FileInPlaceOfData ? u"data"_s : u"data/"_s + QString::fromLatin1(e.file);
            const QByteArray old = "the export of last week";
            home.write(oldPath, old);
            // Larger than the write limit; the smaller one (some 7 kB) waits in the file's
            // write buffer until the file is completed, so only that last write fails.
            const TDataTable table = TrickyTable(fault == Fault::BufferedWriteFails ? 200 : 2000);
            bool exported = true;
            const auto run = [&] { exported = e.exporter(table); };
            if (fault == Fault::DataReadOnly)
                WithDataReadOnly(home, run);
            else if (fault == Fault::WriteFails || fault == Fault::BufferedWriteFails)
                WithFileSizeLimit(run);
            else
                run();
            EXPECT_FALSE(exported);
            EXPECT_EQ(messages.take(), QStringList{MessageTips.DealDataCreatfile + u" ["_s + QString::fromLatin1(e.file)
                                                   + u"] "_s + MessageTips.DealDataFailure});
            EXPECT_EQ(home.read(oldPath), old);
            if (fault != Fault::FileInPlaceOfData) {
                EXPECT_EQ(DataFolderEntries(home), QStringList{QString::fromLatin1(e.file)}); // no half-written file
            }
            const QString log = home.takeExceptionLog();
            EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
            EXPECT_TRUE(log.contains(QString::fromLatin1(e.file))) << log.toStdString();
        }
    }
}

} // namespace
} // namespace korvex
