#include "core/forward/Outbox.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvex {
namespace {

using enum TStoreTable;

ForwardRow Row(qint64 utc, const char* meter = "1")
{
    ForwardRow r;
    r.Table = MinuteData;
    r.Meter = QString::fromUtf8(meter);
    r.Type = 1;
    r.UtcSeconds = utc;
    r.Power = 0.25;
    r.SumEnergy = 1000.5;
    return r;
}

// So many minute rows, packed as the forwarder packs them.
RowPacker Rows(int count, qint64 from = 1797759000)
{
    RowPacker rows(Outbox::RowsPerEntry);
    for (int i = 0; i < count; ++i)
        rows.add(Row(from + 60 * i));
    return rows;
}

QByteArray Packed(std::initializer_list<ForwardRow> rows)
{
    RowPacker packer(Outbox::RowsPerEntry);
    for (const ForwardRow& row : rows)
        packer.add(row);
    return packer.entries().first().data;
}

class OutboxTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("data/Outbox.db")); }
    QTemporaryDir dir;
};

TEST_F(OutboxTest, RowsComeBackAsPackedWithEveryUnknownFigureStillUnknown)
{
    ForwardRow full = Row(-1);
    full.Table = YearData;
    full.Meter = QStringLiteral("Zähler 12");
    full.Type = -1;
    full.Energy = -0.0;
    full.Temperature = 21.5;
    full.Cost = 1e300;
    ForwardRow empty;
    empty.Meter = QStringLiteral("3");
    const QList<ForwardRow> back = UnpackRows(Packed({full, empty}));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].Table, YearData);
    EXPECT_EQ(back[0].Meter, QStringLiteral("Zähler 12"));
    EXPECT_EQ(back[0].Type, -1);
    EXPECT_EQ(back[0].UtcSeconds, -1);
    EXPECT_EQ(back[0].Power, 0.25);
    EXPECT_EQ(back[0].SumEnergy, 1000.5);
    ASSERT_TRUE(back[0].Energy);
    EXPECT_TRUE(std::signbit(*back[0].Energy));
    EXPECT_EQ(back[0].Temperature, 21.5);
    EXPECT_EQ(back[0].Cost, 1e300);
    EXPECT_EQ(back[1].Meter, QStringLiteral("3"));
    EXPECT_FALSE(back[1].Power || back[1].SumEnergy || back[1].Energy || back[1].Temperature || back[1].Cost);

    const QByteArray bytes = Packed({full});
    EXPECT_THROW(UnpackRows(bytes.left(bytes.size() - 1)), OutboxError);
    QByteArray otherTable = bytes;
    otherTable[0] = char(7);
    EXPECT_THROW(UnpackRows(otherTable), OutboxError);
}

TEST_F(OutboxTest, EntriesGoOutInTheirOrderInBatchesOfWholeEntriesAndIdsNeverComeBack)
{
    Outbox box(path());
    const Outbox::Ids ids = box.append(QStringLiteral("00000001"), Rows(3000), 100);
    EXPECT_EQ(ids.last - ids.first, 2); // 1250, 1250 and 500 rows
    const Outbox::Ids other = box.append(QStringLiteral("00000002"), Rows(10), 100);
    EXPECT_EQ(other.first, ids.last + 1);
    EXPECT_EQ(box.rowsWaiting(), 3010);

    struct Case {
        qint64 upTo;
        int maxRows;
        QList<int> rows;
    };
    const Case cases[] = {{ids.last, 2000, {1250}},
                          {ids.last, 2500, {1250, 1250}},
                          {ids.last, 5000, {1250, 1250, 500}},
                          {other.last, 5000, {1250, 1250, 500, 10}},
                          {ids.first, 5000, {1250}},
                          {ids.first - 1, 5000, {}},
                          {other.last, 100, {1250}}}; // one whole entry at least
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upTo - ids.first << " " << c.maxRows);
        QList<int> rows;
        for (const Outbox::Entry& e : box.take(c.upTo, c.maxRows))
            rows << e.rows;
        EXPECT_EQ(rows, c.rows);
    }
    const QList<Outbox::Entry> last = box.take(other.last, 5000);
    EXPECT_EQ(last.last().gatewayId, QStringLiteral("00000002"));
    EXPECT_EQ(UnpackRows(last.last().data)[9].UtcSeconds, 1797759000 + 9 * 60);

    box.remove(ids);
    box.remove(other);
    EXPECT_EQ(box.rowsWaiting(), 0);
    EXPECT_EQ(box.append(QStringLiteral("00000001"), Rows(1), 100).first, other.last + 1);
}

TEST_F(OutboxTest, WhatWasAppendedIsThereForTheNextStartAndTheCapDropsOnlyWhatIsOlder)
{
    {
        Outbox box(path());
        box.append(QStringLiteral("00000001"), Rows(2), 1000);
        box.append(QStringLiteral("00000001"), Rows(3), 2000);
        box.append(QStringLiteral("00000001"), Rows(4), 3000);
    }
    Outbox again(path());
    EXPECT_EQ(again.rowsWaiting(), 9);
    const Outbox::Dropped dropped = again.dropQueuedBefore(2500);
    EXPECT_EQ(dropped.rows, 5);
    EXPECT_EQ(dropped.oldestQueued, 1000);
    EXPECT_EQ(again.rowsWaiting(), 4);
    EXPECT_EQ(again.dropQueuedBefore(2500).rows, 0);
}

TEST_F(OutboxTest, AFileThatIsNoOutboxOfOursIsRefused)
{
    {
        Outbox box(path());
    }
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version=2");
    }
    try {
        Outbox newer(path());
        ADD_FAILURE() << "opened";
    } catch (const OutboxError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("comes from a newer Korvex (layout 2)")))
            << e.message().toStdString();
    }
    QFile::remove(path());
    QFile text(path());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_THROW(Outbox{path()}, OutboxError);
}

} // namespace
} // namespace korvex
