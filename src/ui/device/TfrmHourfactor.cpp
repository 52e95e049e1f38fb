#include "ui/device/TfrmHourfactor.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "ui/device/MeterTabs.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Hourfactor"_s;
constexpr int kHours = 24;

using Days = settings::HourFactorDays;
// The day kinds in the order of the grid's columns 1 … 3.
constexpr Days kDays[] = {Days::WeekDays, Days::Saturday, Days::Sunday};

// The gateway's item of each day kind, in the order of the grid's columns 1 … 3.
constexpr const char16_t* kKindNames[] = {u"LDAYTHF", u"SATHF", u"SUNHF"};

} // namespace

TfrmHourfactor::TfrmHourfactor(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::Hourfactor, context, link, Save | Upload | Download, parent)
{
    m_tabMet = AddMeterTabs(this, QRect(80, 100, 760, 30));
    on(m_tabMet, &QTabBar::currentChanged, u"tabMetChange"_s, [this](int index) { tabMetChange(index); });

    m_gridHourfactor = new QTableWidget(kHours, 4, this);
    m_gridHourfactor->setObjectName(u"gridHourfactor"_s);
    m_gridHourfactor->setGeometry(80, 136, 365, 368);
    m_gridHourfactor->setHorizontalHeaderLabels({CaptionText(kSection, {nullptr, u"Hours", u"Hours"}),
                                                 CaptionText(kSection, {nullptr, u"WeekDays", u"Week Days"}),
                                                 CaptionText(kSection, {nullptr, u"Saturday", u"Saturday"}),
                                                 CaptionText(kSection, {nullptr, u"Sunday", u"Sunday"})});
    m_gridHourfactor->verticalHeader()->hide();
    m_gridHourfactor->verticalHeader()->setDefaultSectionSize(22);
    const int widths[] = {45, 97, 97, 102};
    for (int column = HourColumn; column <= SundayColumn; ++column)
        m_gridHourfactor->setColumnWidth(column, widths[column]);
    // Every cell gets an item here because keepShown, showMeter and downloadSettings use item()
    // without a null check, and a QTableWidget returns null for a cell never set.
    for (int h = 0; h < kHours; ++h) {
        auto* hour = new QTableWidgetItem(QString::number(h));
        hour->setFlags(Qt::ItemIsEnabled); // the hours are headings
        m_gridHourfactor->setItem(h, HourColumn, hour);
        for (int column = WeekDaysColumn; column <= SundayColumn; ++column)
            m_gridHourfactor->setItem(h, column, new QTableWidgetItem());
    }

    AddLabel(this, kSection, {u"lblFactorType", u"FactorType", u"Factor Type"}, QRect(500, 136, 200, 26));
    m_cboFactorType = AddList(this, u"cboFactorType"_s, QRect(500, 168, 200, 26), false);
    m_cboFactorType->addItems(ReadResourceText(kSection, u"FactorTypes"_s, u"Hour Factor"_s).split(u','));
    m_cboFactorType->setCurrentIndex(0);
}

void TfrmHourfactor::loadSettings()
{
    const QString& id = Environment.GatewayId;
    const int count = MeterCount(id);
    // Starts with an empty entry per meter, which drops edits that were not saved and makes
    // factorsOf read the settings again.
    m_factors = QList<std::optional<Factors>>(count);
    SetMeterTabs(m_tabMet, count);
    // 0 stands for no meter, which makes keepShown leave the old grid contents alone. SetMeterTabs
    // sends no change signal, so the first meter has to be shown explicitly below.
    m_shown = 0;
    showMeter(1);
}

TfrmHourfactor::Factors& TfrmHourfactor::factorsOf(int meter)
{
    // Meters count from 1 and the list from 0, so meter 2 is entry 1. The caller must pass a meter
    // within the list. The reference returned points into m_factors and ends when loadSettings
    // replaces the list.
    std::optional<Factors>& factors = m_factors[meter - 1];
    if (!factors) {
        factors.emplace();
        const QString& id = Environment.GatewayId;
        for (int d = 0; d < 3; ++d)
            for (int h = 0; h < kHours; ++h)
                (*factors)[d][h] = settings::HourFactor(id, MeterTabCaption(meter), kDays[d], h).read();
    }
    return *factors;
}

void TfrmHourfactor::tabMetChange(int index)
{
    // Must run while m_shown still names the tab being left; after showMeter the old tab's edits
    // would be gone from the grid.
    keepShown();
    showMeter(index + 1);
}

void TfrmHourfactor::keepShown()
{
    if (m_shown < 1)
        return;
    Factors& factors = factorsOf(m_shown);
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < kHours; ++h)
            factors[d][h] = m_gridHourfactor->item(h, WeekDaysColumn + d)->text();
}

void TfrmHourfactor::showMeter(int meter)
{
    if (meter < 1 || meter > m_factors.size())
        return;
    // Does not keep what the grid held before; callers that need it have called keepShown already.
    m_shown = meter;
    const Factors& factors = factorsOf(meter);
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < kHours; ++h)
            m_gridHourfactor->item(h, WeekDaysColumn + d)->setText(factors[d][h]);
}

QList<DeviceField> TfrmHourfactor::fields()
{
    const QString& id = Environment.GatewayId;
    const int n = m_shown;
    const auto day = [&](Column column) {
        const int d = column - WeekDaysColumn;
        const QString kind = QString::fromUtf16(kKindNames[d]);
        const auto cell = [this, column](int h) { return m_gridHourfactor->item(h, column)->text(); };
        return PlainField(m_gridHourfactor->horizontalHeaderItem(column)->text(), m_gridHourfactor)
            .stores([cell, id, n, d](FormSave& write) {
                for (int h = 0; h < kHours; ++h)
                    write.set(settings::HourFactor(id, MeterTabCaption(n), kDays[d], h), cell(h));
            })
            .asks(u"GET"_s + kind + QString::number(n))
            .fills([this, column, n](const Message& reply) { fillColumn(reply, column, n); })
            .sets(u"SET"_s + kind + QString::number(n))
            .sends([cell] {
                QStringList values;
                for (int h = 0; h < kHours; ++h)
                    values << QString::number(h) + u':' + cell(h);
                return values;
            })
            .refuses([this, cell, column]() -> std::optional<QString> {
                // The cell that is refused is chosen.
                for (int h = 0; h < kHours; ++h) {
                    if (const std::optional<QString> why = FrameValueProblem(cell(h))) {
                        m_gridHourfactor->setCurrentCell(h, column);
                        return u"hour %1, %2"_s.arg(h).arg(*why);
                    }
                }
                return std::nullopt;
            });
    };
    return {day(SaturdayColumn), day(SundayColumn), day(WeekDaysColumn)};
}

void TfrmHourfactor::fillColumn(const Message& message, Column column, int meter)
{
    keepShown();
    const int kind = column - WeekDaysColumn;
    std::array<QString, 24>& factors = factorsOf(meter)[size_t(kind)];
    QStringList skipped;
    for (const QString& line : ReplyText(message).split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u':');
        bool hourOk = false;
        const int hour = parts.size() == 2 ? parts[0].trimmed().toInt(&hourOk) : -1;
        const QString factor = parts.size() == 2 ? parts[1].trimmed() : QString();
        if (!hourOk || hour < 0 || hour >= kHours || factor.isEmpty()) {
            skipped << line;
            continue;
        }
        factors[size_t(hour)] = factor;
    }
    if (!skipped.isEmpty())
        WriteExceptionLog(u"TfrmHourfactor: %1 line(s) of the %2%3 reply are not hour:factor and were skipped, "
                          u"the first '%4'"_s.arg(skipped.size())
                              .arg(QString::fromUtf16(kKindNames[kind]))
                              .arg(meter)
                              .arg(skipped.first()));
    if (meter == m_shown)
        showMeter(meter);
}

} // namespace korvex
