// A process the store tests kill -9 half-way: it opens a gateway's database (migrating
// a file of the first layout), or stores collection runs one after another for ever.
//   korvex_store_child APP_DIR RESOURCE_DIR open GATEWAY
//   korvex_store_child APP_DIR RESOURCE_DIR collect GATEWAY METERS ROWS_PER_RUN
// Each committed run is announced on stdout as "committed N".
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RollUp.h"
#include "core/tariff/TariffRules.h"
#include <cstdio>
#include <cstdlib>

using namespace korvex;

namespace {

// Run n of one meter: seconds rows 30 s apart and a minute row for each minute.
void StoreRun(const QString& gatewayId, int meter, int n, int rows)
{
    const QDateTime start = MakeDateTime(2011, 3, 16).addSecs(qint64(n) * rows * 30);
    TASecondData seconds;
    TAMinuteData minutes;
    for (int i = 0; i < rows; ++i) {
        TCollectData r;
        r.ZQ52G_ID = gatewayId;
        r.ZQ52T_ID = QString::number(meter);
        r.CollectTime = DateTimeToText(start.addSecs(30 * i));
        r.Power = 1.0 + meter;
        r.SumEnergy = 1000.0 * meter + (qint64(n) * rows + i) * 0.01;
        r.Energy = 0.01;
        r.Temperature = 20;
        r.Type = 1;
        seconds.append(r);
        if (i % 2 == 1) {
            r.CollectTime = start.addSecs(30 * i).toString(QStringLiteral("yyyy-MM-dd hh:mm:00"));
            minutes.append(r);
        }
    }
    StoreSecondRows(seconds);
    StoreMinuteRows(CurrentTariff(), minutes);
    RollUpPeriods(gatewayId, QString::number(meter));
    RollUpWeeks(gatewayId, QString::number(meter));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    SetAppDirectory(QString::fromLocal8Bit(argv[1]));
    SetResourceDirectory(QString::fromLocal8Bit(argv[2]));
    const QString command = QString::fromLocal8Bit(argv[3]);
    const QString gatewayId = QString::fromLocal8Bit(argv[4]);
    try {
        if (command == u"open") {
            LatestRow(TStoreTable::MinuteData, gatewayId, QString());
            std::puts("opened");
            return 0;
        }
        if (command == u"collect" && argc == 7) {
            const int meters = std::atoi(argv[5]), rows = std::atoi(argv[6]);
            for (int n = 0;; ++n) {
                StoreRunScope run(gatewayId);
                for (int m = 1; m <= meters; ++m)
                    StoreRun(gatewayId, m, n, rows);
                run.commit();
                std::printf("committed %d\n", n + 1);
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
