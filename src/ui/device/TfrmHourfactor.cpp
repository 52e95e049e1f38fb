/*
 * Edits a table of 24 hours by three day kinds for one meter at a time. m_factors holds a copy per
 * meter, filled from the settings when first needed, and the grid shows the copy of meter m_shown.
 * keepShown moves the grid into that copy and showMeter moves a copy into the grid, so whatever is
 * about to change the grid or read the copy has to call keepShown first. Replies go into the copy
 * of the meter they name, whether or not it is on show.
 */
#include "ui/device/TfrmHourfactor.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "ui/device/MeterTabs.h"
#include "ui/kit/FieldChecks.h"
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

// Upload marks: the reply kind of one meter.
enum Kind { WeekDaysKind, SaturdayKind, SundayKind };
// Indexed by Kind and used in the log text. Kind, kDays, the outer index of Factors and the grid
// columns after the hour all run week days, Saturday, Sunday; a change to one order must be made
// in all of them.
constexpr const char16_t* kKindNames[] = {u"LDAYTHF", u"SATHF", u"SUNHF"};
int Mark(Kind kind, int meter)
{
    // Gives each meter its own three numbers: meter 1 has 3, 4, 5 and meter 2 has 6, 7, 8.
    return 3 * meter + kind;
}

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

void TfrmHourfactor::save()
{
    // Brings the copy up to date with the grid, since the values written below are taken from the
    // copy.
    keepShown();
    const QString& id = Environment.GatewayId;
    const Factors& factors = factorsOf(m_shown);
    FormSave write;
    // Queues 3 × 24 = 72 values, all for the meter shown. Edits on other tabs stay in m_factors
    // until their own tab is saved.
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < kHours; ++h)
            write.set(settings::HourFactor(id, MeterTabCaption(m_shown), kDays[d], h), factors[d][h]);
    write.save();
}

void TfrmHourfactor::uploadSettings()
{
    // The meter number ends each command and is part of its mark: for meter 2, GETSATHF2 goes with
    // 3 * 2 + 1 = 7. fillColumn computes the same mark from the reply.
    const int n = m_shown;
    upload({{u"GETSATHF%1"_s.arg(n), Mark(SaturdayKind, n)},
            {u"GETSUNHF%1"_s.arg(n), Mark(SundayKind, n)},
            {u"GETLDAYTHF%1"_s.arg(n), Mark(WeekDaysKind, n)}});
}

void TfrmHourfactor::downloadSettings()
{
    FieldChecks checks(context().messages);
    // Checks a column and builds its data in one pass, straight from the grid. A factor of 1.25 at
    // hour 7 becomes "7:1.25".
    const auto column = [&](Column c) {
        QStringList values;
        for (int h = 0; h < kHours; ++h) {
            const QString factor = m_gridHourfactor->item(h, c)->text();
            checks.check(
                m_gridHourfactor,
                [&] {
                    if (IsFrameValue(factor))
                        return true;
                    // Moves the grid to the refused cell, so the user can see which of the 72
                    // values is meant.
                    m_gridHourfactor->setCurrentCell(h, c);
                    return false;
                },
                MessageTips.AccountInputIsIllegal);
            values << QString::number(h) + u':' + factor;
        }
        return values;
    };
    const int n = m_shown;
    // Braced lists are evaluated left to right, so the columns are checked in the order Saturday,
    // Sunday, week days. All three are built before passed() is asked, and a refused value keeps
    // the whole download from starting.
    TArrayProtocolData items{{u"SETSATHF%1"_s.arg(n), column(SaturdayColumn)},
                             {u"SETSUNHF%1"_s.arg(n), column(SundayColumn)},
                             {u"SETLDAYTHF%1"_s.arg(n), column(WeekDaysColumn)}};
    if (checks.passed())
        download(items);
}

bool TfrmHourfactor::onReply(const Message& message)
{
    switch (message.id) {
    case WM_REPLY_LDAYTHF:
        fillColumn(message, WeekDaysColumn);
        return true;
    case WM_REPLY_SATHF:
        fillColumn(message, SaturdayColumn);
        return true;
    case WM_REPLY_SUNHF:
        fillColumn(message, SundayColumn);
        return true;
    default:
        return false;
    }
}

void TfrmHourfactor::fillColumn(const Message& message, Column column)
{
    const int meter = int(message.wParam);
    if (meter < 1 || meter > m_factors.size())
        return; // a meter this gateway does not have here
    // Saves the user's edits to the copy before the reply changes it. Without this, showMeter
    // below would put older values over unsaved edits in the other two columns.
    keepShown();
    // Column 0 holds the hours, so SundayColumn, 3, becomes SundayKind, 2.
    const Kind kind = Kind(column - WeekDaysColumn);
    std::array<QString, 24>& factors = factorsOf(meter)[kind];
    QStringList skipped;
    // "7:1.25" sets hour 7. "24:1", "7:" and "7:1:2" are skipped and the remaining lines still
    // count. An hour the reply does not mention keeps its value, and for an hour named twice the
    // later line wins.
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
    replied(Mark(kind, meter));
    // Another meter's grid is not touched; its new values appear when its tab is chosen.
    if (meter == m_shown)
        showMeter(meter);
}

} // namespace korvex
