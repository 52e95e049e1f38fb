/*
 * Edits the tariff: a price mode, the prices of that mode and, for time-of-day rates, a dial of
 * the day that can be pressed to find a rate. The constructor builds the controls, loads the
 * newest saved prices into them and only then connects the signals. Edits stay in the controls,
 * with rate colours and day ticks kept as widget properties, until btnSaveClick checks them and
 * passes what inputs() gathers to SaveTariffSettings. The dial is drawn from the saved prices, so
 * it follows a save and not an edit. One number serves as mode, radio button index and page index,
 * which ties those three orders together.
 */
#include "ui/settings/TfrmTariff.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormNote.h"
#include "ui/settings/TariffDial.h"
#include "ui/settings/TariffPageControls.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("SystemTariff");

constexpr int kBandRowTop = 38;
constexpr int kBandRowStep = 51;
constexpr int kRateRowStep = 25;
constexpr int kDialSize = 200;

// The panel hides the bands not in use by being too short for them, so its height must end between
// the last row shown and the next. For 2 bands it is 136: row 2 ends at 38 + 51 + 26 = 115 and row
// 3 starts at 140. The 51 is kBandRowStep and has to change with it.
int BandPanelHeight(int bands)
{
    return bands * 51 + 34;
}

// Ends where the first hidden row begins: for 2 rates the height is 51, and row 3 has its top at 2
// * 25 + 1 = 51.
int RatePanelHeight(int rates)
{
    return rates * kRateRowStep + 1;
}

// The day columns, Sunday first, and the flag each one shows.
constexpr std::array<const char16_t*, 7> kDayKeys = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
// Same order as kDayKeys, as is the next table, so one index means the same day in the cells, in
// the saved record and in the input.
constexpr std::array<bool TTariffRateRecord::*, 7> kRecordDays = {
    &TTariffRateRecord::Sun, &TTariffRateRecord::Mon, &TTariffRateRecord::Tue, &TTariffRateRecord::Wed,
    &TTariffRateRecord::Thu, &TTariffRateRecord::Fri, &TTariffRateRecord::Sat};
constexpr std::array<bool TTariffRateInput::*, 7> kInputDays = {
    &TTariffRateInput::Sun, &TTariffRateInput::Mon, &TTariffRateInput::Tue, &TTariffRateInput::Wed,
    &TTariffRateInput::Thu, &TTariffRateInput::Fri, &TTariffRateInput::Sat};

constexpr int kMinutesPerDay = 24 * 60;

// An end of 00:00 after a later start is the midnight that ends the day: it reads 24:00.
void ShowSliceEnd(QTimeEdit* end, const QTime& start)
{
    // Qt shows the special text only while the picker is at its minimum, 00:00, so it can be set
    // whatever the end is. The value stays 00:00; only its look changes. With a start of 00:00 the
    // text is cleared and the end reads 00:00 again.
    end->setSpecialValueText(start.hour() * 60 + start.minute() > 0 ? QStringLiteral("24:00") : QString());
}

// Goes by way of the text, so the date part comes from ParseTimeOfDay and not from the picker.
QDateTime TimeOfDay(const QTime& t)
{
    return ParseTimeOfDay(t.toString(QStringLiteral("HH:mm:ss")));
}

QTimeEdit* TimePicker(QWidget* parent, const QString& name, const QRect& at)
{
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(name);
    picker->setGeometry(at);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    // Lets the arrows step from 23 on to 00, which is how an end at midnight is reached.
    picker->setWrapping(true);
    picker->setCurrentSection(QDateTimeEdit::HourSection); // the arrows step whole hours
    return picker;
}

// A currency code names a picture file: only letters and digits.
bool IsPictureName(const QString& unit)
{
    // An empty unit or one with a sign, a dot or a slash does not match; showCurrencyPictures then
    // loads no file and shows the sign instead.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return name.match(unit).hasMatch();
}

} // namespace

void PressableLabel::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so a press on the picture never moves the window.
    event->accept();
    // The point is relative to the label itself, which is what imgTurntableMouseDown needs to
    // compare it with the dial's size.
    emit pressed(event->position().toPoint());
}

// The order is needed. Loading fills controls that both build steps create, and it comes before
// wire so that setting values does not run the handlers: a start time set before its end, for
// instance, would make rateTimeChange move the end.
TfrmTariff::TfrmTariff(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Tariff, context, parent)
{
    buildModes();
    buildDial();
    LoadTariffScreen();
    wire();
}

void TfrmTariff::buildModes()
{
    auto* group = new QGroupBox(TariffText(u"ChooseRate", u"Choose rate"), this);
    group->setObjectName(QStringLiteral("grpboxChooseRate"));
    group->setGeometry(28, 92, 690, 54);
    group->setFont(ArialBold(13));
    UseSurfaceText(group);
    struct Mode {
        const char16_t* radio;
        const char16_t* key;
        const char16_t* text;
    };
    // The position is the mode number that is saved and loaded, so a new mode must not be put
    // between these.
    static constexpr Mode modes[] = {
        {u"rdoSimpleRate", u"SimpleRate", u"SIMPLE RATE"},
        {u"rdoTieredRate", u"TieredRate", u"TIERED RATE"},
        {u"rdoTariffRate", u"TariffRate", u"TARIFF RATE"},
        {u"rdoDynamicRate", u"DynamicRate", u"DYNAMIC RATE"},
    };
    for (int i = 0; i < int(std::size(modes)); ++i) {
        auto* radio = new QRadioButton(TariffText(modes[i].key, modes[i].text), group);
        radio->setObjectName(QString::fromUtf16(modes[i].radio));
        UseSurfaceText(radio);
        radio->move(20 + 170 * i, 24);
        radio->adjustSize(); // the whole control is what takes the click
        m_rdo[size_t(i)] = radio;
    }

    m_pageRate = new QTabWidget(this);
    m_pageRate->setObjectName(QStringLiteral("pageRate"));
    m_pageRate->setGeometry(28, 152, 690, 400);
    m_pageRate->setDocumentMode(true);
    m_pageRate->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { background: #f2f5f6; border-radius: 6px; }"
        "QTabBar::tab { background: #1e8e82; color: #eef3f5; border-radius: 4px; padding: 5px 12px; margin: 2px; }"
        "QTabBar::tab:selected { background: #35c2b0; }"));
    struct Page {
        const char16_t* name;
        const char16_t* key;
        const char16_t* text;
        void (TfrmTariff::*build)(QWidget*);
    };
    static constexpr Page pages[] = {
        {u"tabSimple", u"Simple", u"Simple", &TfrmTariff::buildSimplePage},
        {u"tabTiered", u"Tiered", u"Tiered", &TfrmTariff::buildTieredPage},
        {u"tabTariff", u"Tariff", u"Tariff", &TfrmTariff::buildTariffPage},
        // The mode pages first: a page's index is its mode's.
        {u"tabDynamic", u"Dynamic", u"Dynamic", &TfrmTariff::buildDynamicPage},
        {u"tabCharges", u"Charges", u"Charges", &TfrmTariff::buildChargesPage},
        {u"tabVersions", u"Versions", u"Versions", &TfrmTariff::buildVersionsPage},
        {u"tabHolidays", u"Holidays", u"Holidays", &TfrmTariff::buildHolidaysPage},
    };
    // The background rule is tied to the page's object name so that it colours the page and not
    // the widgets on it. A name must therefore be set before the style is built from it.
    for (const Page& p : pages) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromUtf16(p.name));
        page->setAutoFillBackground(true);
        page->setStyleSheet(
            QStringLiteral("QWidget#%1 { background: #f2f5f6; } QLabel { color: #24343d; }").arg(page->objectName()));
        (this->*p.build)(page);
        m_pageRate->addTab(page, TariffText(p.key, p.text));
    }
}

namespace {

// A page's count of rows, 2 to maximum, with its question beside it.
QSpinBox* CountSpin(QWidget* page, const Caption& question, const QString& name, int maximum)
{
    PageLabel(page, QString::fromUtf16(question.name), CaptionText(kSection, question), QRect(20, 12, 240, 26));
    auto* spin = new QSpinBox(page);
    spin->setObjectName(name);
    spin->setGeometry(270, 12, 60, 26);
    spin->setRange(2, maximum);
    return spin;
}

} // namespace

void TfrmTariff::buildSimplePage(QWidget* page)
{
    // Picture 0 belongs to the simple rate; the tiered page fills 1 to 4. showCurrencyPictures
    // goes through the whole array, so a slot left empty would be a null pointer there.
    m_imgMoney[0] = MoneyPicture(page, QStringLiteral("imgMoney"), QRect(30, 40, 26, 26));
    m_edtSimpleRate = AddEdit(page, QStringLiteral("edtSimpleRate"), QRect(62, 40, 120, 26));
    // Left without text here because it names the currency, which may change between visits;
    // showCurrencyPictures writes it.
    m_lblSimpleRateUnit = PageLabel(page, QStringLiteral("lblSimpleRateUnit"), QString(), QRect(190, 40, 200, 26));
    SaveButton(page, QStringLiteral("btnSimpleSave"), QRect(62, 100, 100, 30));
}

void TfrmTariff::buildTieredPage(QWidget* page)
{
    m_spinThresoldNums =
        CountSpin(page, {u"lblHowManyRateThreshold", u"HowManyRateThreshold", u"How many rate threshold?"},
                  QStringLiteral("spinThresoldNums"), 4);

    m_pnlTiered = new QWidget(page);
    m_pnlTiered->setObjectName(QStringLiteral("pnlTiered"));
    m_pnlTiered->setGeometry(20, 50, 560, BandPanelHeight(4));
    PageLabel(m_pnlTiered, QStringLiteral("lblRate"), TariffText(u"Rate", u"Rate"), QRect(42, 6, 110, 24));
    PageLabel(m_pnlTiered, QStringLiteral("lblThreshold"), TariffText(u"Threshold", u"THRESHOLD"),
              QRect(300, 6, 110, 24));
    const QString energyUnit = TariffText(u"EnergyUnit", u"kWh");
    // Object names and messages count the bands from 1, the arrays from 0.
    for (int k = 1; k <= 4; ++k) {
        const int top = kBandRowTop + (k - 1) * kBandRowStep;
        const size_t i = size_t(k - 1);
        m_imgMoney[i + 1] = MoneyPicture(m_pnlTiered, QStringLiteral("imgMoney%1").arg(k), QRect(10, top, 26, 26));
        m_edtTieredRate[i] = AddEdit(m_pnlTiered, QStringLiteral("edtTieredRate%1").arg(k), QRect(42, top, 110, 26));
        m_lblTieredRateUnit[i] =
            PageLabel(m_pnlTiered, QStringLiteral("lblTieredRateUnit%1").arg(k), QString(), QRect(158, top, 100, 26));
        m_edtThreshold[i] = AddEdit(m_pnlTiered, QStringLiteral("edtThreshold%1").arg(k), QRect(300, top, 110, 26));
        m_lblThresholdUnit[i] =
            PageLabel(m_pnlTiered, QStringLiteral("lblEnergyUnit%1").arg(k), energyUnit, QRect(416, top, 60, 26));
    }
    // Below the panel at its tallest, which ends at 50 + 238 = 288, so showing four bands does not
    // cover the button.
    SaveButton(page, QStringLiteral("btnTieredSave"), QRect(62, 300, 100, 30));
}

void TfrmTariff::buildTariffPage(QWidget* page)
{
    m_spinTariffNums = CountSpin(page, {u"lblHowManyTariffRates", u"HowManyTariffRates", u"How many tariff rates?"},
                                 QStringLiteral("spinTariffNums"), 6);

    // These are positions inside m_pnlTariff, which itself starts at 10. The headings sit on the
    // page, outside the panel, and so add that 10.
    constexpr int nameLeft = 40, costLeft = 160, startLeft = 232, endLeft = 312, dayLeft = 396, dayStep = 28;
    PageLabel(page, QStringLiteral("lblName"), TariffText(u"Name", u"Name"), QRect(10 + nameLeft, 46, 110, 22));
    PageLabel(page, QStringLiteral("lblCost"), TariffText(u"Cost", u"Cost"), QRect(10 + costLeft, 46, 70, 22));
    PageLabel(page, QStringLiteral("lblStartTime"), TariffText(u"StartTime", u"Start time"),
              QRect(10 + startLeft, 46, 80, 22));
    PageLabel(page, QStringLiteral("lblEndTime"), TariffText(u"EndTime", u"End time"), QRect(10 + endLeft, 46, 80, 22));
    // A heading is wider than its cell, 28 against 21 pixels, and starts 3 to the left, which
    // centres it over the ticks.
    for (int d = 0; d < 7; ++d) {
        const QString key = QString::fromUtf16(kDayKeys[size_t(d)]);
        PageLabel(page, QStringLiteral("lbl") + key, TariffText(key, key),
                  QRect(10 + dayLeft + d * dayStep - 3, 46, 28, 22))
            ->setAlignment(Qt::AlignHCenter);
    }

    m_pnlTariff = new QWidget(page);
    m_pnlTariff->setObjectName(QStringLiteral("pnlTariff"));
    m_pnlTariff->setGeometry(10, 70, 620, RatePanelHeight(6));
    for (int n = 1; n <= 6; ++n) {
        RateRow& row = m_rates[size_t(n - 1)];
        const int top = (n - 1) * kRateRowStep + 1;
        row.color = new ClickableLabel(m_pnlTariff);
        row.color->setObjectName(QStringLiteral("RateColor%1").arg(n));
        row.color->setGeometry(10, top + 1, 22, 21);
        row.color->setCursor(Qt::PointingHandCursor);
        row.name = AddEdit(m_pnlTariff, QStringLiteral("RateName%1").arg(n), QRect(nameLeft, top, 110, 23));
        row.cost = AddEdit(m_pnlTariff, QStringLiteral("RateCost%1").arg(n), QRect(costLeft, top, 64, 23));
        row.start = TimePicker(m_pnlTariff, QStringLiteral("RateStartTime%1").arg(n), QRect(startLeft, top, 72, 23));
        row.end = TimePicker(m_pnlTariff, QStringLiteral("RateEndTime%1").arg(n), QRect(endLeft, top, 72, 23));
        for (int d = 0; d < 7; ++d) {
            auto* cell = new ClickableLabel(m_pnlTariff);
            cell->setObjectName(QStringLiteral("img") + QString::fromUtf16(kDayKeys[size_t(d)]) + QString::number(n));
            cell->setGeometry(dayLeft + d * dayStep, top + 1, 21, 21);
            cell->setCursor(Qt::PointingHandCursor);
            row.days[size_t(d)] = cell;
        }
    }
    // The base rate applies whenever no other does: it has no slice and no days to set.
    m_rates[0].start->setEnabled(false);
    m_rates[0].end->setEnabled(false);
    // A disabled widget gets no mouse events, so these cells keep their loaded state although wire
    // connects them like the others. inputs() still reads them and saves them unchanged.
    for (ClickableLabel* cell : m_rates[0].days)
        cell->setEnabled(false);
    SaveButton(page, QStringLiteral("btnTariffSave"), QRect(50, 300, 100, 30));
}

void TfrmTariff::buildDial()
{
    m_imgTurntable = new PressableLabel(this);
    m_imgTurntable->setObjectName(QStringLiteral("imgTurntable"));
    m_imgClockFace = new QLabel(this);
    m_imgClockFace->setObjectName(QStringLiteral("imgClockFace"));
    m_imgClockFace->setPixmap(LoadPicture(QStringLiteral("ClockFace.png")));
    m_imgClockFace->setScaledContents(true);
    m_imgClockFace->setAttribute(Qt::WA_TransparentForMouseEvents); // presses reach the dial below
    m_lblDialSelection = AddLabel(this, QStringLiteral("lblDialSelection"), QString(), QRect(0, 0, 220, 18));
    m_lblDialSelection->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    static constexpr Caption lines[] = {
        {u"lblHowToSetTariff", u"HowToSetTariff", u"How to set tariff?"},
        {u"lblSelectColourTariffBox", u"SelectColourTariffBox", u"1.Select colour tariff box"},
        {u"lblEnterTariffName", u"EnterTariffName", u"2.Enter tariff name"},
        {u"lblEnterCostPerKwh", u"EnterCostPerKwh", u"3.Enter cost per kWh"},
        {u"lblSelectTimeForTariff", u"SelectTimeForTariff", u"4.Select time for tariff"},
        {u"lblSelectDateForTariff", u"SelectDateForTariff", u"5.Select date for tariff"},
    };
    // Under the dial, at their places for a dial of kDialSize.
    const auto underDial = [this](QLabel* label, int top) {
        // Two lists run side by side: layOutDial takes the top of a label by the label's index, so
        // they must be filled together.
        m_underDial << label;
        m_underDialTops << top;
    };
    // The heading is at 318 and the steps follow 6 pixels lower than an even spacing would give:
    // 348, 372 and so on to 444.
    for (int i = 0; i < int(std::size(lines)); ++i)
        underDial(AddLabel(this, kSection, lines[i], QRect(0, 0, 220, 22)), 318 + i * 24 + (i > 0 ? 6 : 0));

    // Generation is not priced by the tariff: it earns its feed-in fee (basic settings).
    underDial(AddLabel(this, kSection, {u"lblFeedInEarned", u"FeedInEarned", u"Feed-in earned per kWh"},
                       QRect(0, 0, 220, 22)),
              478);
    m_lblSolarEarned = AddLabel(this, QStringLiteral("lblSolarEarned"), QString(), QRect(0, 0, 220, 22));
    underDial(m_lblSolarEarned, 508);
    m_lblWindEarned = AddLabel(this, QStringLiteral("lblWindEarned"), QString(), QRect(0, 0, 220, 22));
    underDial(m_lblWindEarned, 532);
    // The labels above were made at 0, 0; this first call puts them in place.
    layOutDial();
}

// The dial takes the smaller of the form's extra width and extra height, so it stays square and
// fits, and it never goes below kDialSize. It grows to the left, keeping its distance from the
// right edge. For a form 100 wider and 60 taller than the base screen, grown is 60, the size 260
// and the left edge 748 + 100 - 60 = 788; the lines below move down by 60.
void TfrmTariff::layOutDial()
{
    constexpr int kRightMargin = kScreenWidth - 748 - kDialSize;
    const int grown = std::max(0, std::min(width() - kScreenWidth, height() - kScreenHeight));
    const int size = kDialSize + grown;
    const int left = width() - kRightMargin - size;
    m_imgTurntable->setGeometry(left, 100, size, size);
    m_imgClockFace->setGeometry(m_imgTurntable->geometry());
    m_imgClockFace->raise();
    m_lblDialSelection->move(left + (size - m_lblDialSelection->width()) / 2 + 10, 100 + size);
    for (int i = 0; i < m_underDial.size(); ++i)
        m_underDial[i]->move(left, m_underDialTops[i] + grown);
}

// The picture is painted for one exact size, so it is drawn again when that size changes. A resize
// that only moves the dial, such as one in width alone, keeps the picture.
void TfrmTariff::resizeEvent(QResizeEvent* event)
{
    ScreenForm::resizeEvent(event);
    const QSize before = m_imgTurntable->size();
    layOutDial();
    if (m_imgTurntable->size() != before)
        DrawDial();
}

void TfrmTariff::LoadTariffScreen()
{
    const TTariffPrices& e = Environment.Tariff.newest().Prices;
    // A spin box holds its value within its range: a stored count below 2 reads 2, and one above
    // the maximum reads the maximum.
    m_spinTariffNums->setValue(e.RateCount);
    m_spinThresoldNums->setValue(e.TierCount);
    // A stored mode that has no radio button selects nothing here and leaves the page as it is.
    if (e.Mode < m_rdo.size()) {
        m_rdo[e.Mode]->setChecked(true);
        m_pageRate->setCurrentIndex(e.Mode);
    }
    m_edtSimpleRate->setText(FormatDecimal(e.SimpleRate));
    for (size_t k = 0; k < 4; ++k) {
        m_edtTieredRate[k]->setText(FormatDecimal(e.TieredRates[k]));
        m_edtThreshold[k]->setText(FormatDecimal(e.TieredThresholds[k]));
    }
    // Called by hand because the signals are not connected yet, and a spin box set to the value it
    // already has would not signal anyway.
    spinThresoldNumsChange();
    spinTariffNumsChange();
    // Rows beyond the count are loaded too, so raising the count brings back their saved values
    // rather than blanks.
    for (size_t n = 0; n < m_rates.size(); ++n) {
        const TTariffRateRecord& rate = e.Rates[n];
        RateRow& row = m_rates[n];
        setRateColor(int(n), rate.Color);
        row.name->setText(rate.Name);
        row.cost->setText(FormatDecimal(rate.Cost));
        row.start->setTime(rate.StartTime.time());
        row.end->setTime(rate.EndTime.time());
        ShowSliceEnd(row.end, row.start->time());
        for (size_t d = 0; d < 7; ++d)
            setDayCell(row.days[d], rate.*kRecordDays[d]);
    }
    loadExtraPages();
}

void TfrmTariff::wire()
{
    // Uses clicked, which only the user's click raises, not setChecked. pageRateChange can
    // therefore check a button without starting rdoClick again.
    for (int mode = 0; mode < int(m_rdo.size()); ++mode)
        on(m_rdo[size_t(mode)], &QRadioButton::clicked, QStringLiteral("rdoClick"), [this, mode] { rdoClick(mode); });
    on(m_pageRate, &QTabWidget::currentChanged, QStringLiteral("pageRateChange"),
       [this](int page) { pageRateChange(page); });
    on(m_spinThresoldNums, &QSpinBox::valueChanged, QStringLiteral("spinThresoldNumsChange"),
       [this] { spinThresoldNumsChange(); });
    on(m_spinTariffNums, &QSpinBox::valueChanged, QStringLiteral("spinTariffNumsChange"),
       [this] { spinTariffNumsChange(); });
    // Four buttons, one handler: whichever is pressed, the values of all these modes are saved
    // together with the mode chosen.
    for (const char16_t* name : {u"btnSimpleSave", u"btnTieredSave", u"btnTariffSave", u"btnDynamicSave"})
        on(findChild<QPushButton*>(QString::fromUtf16(name)), &QPushButton::clicked, QStringLiteral("btnSaveClick"),
           [this] { btnSaveClick(); });
    for (int n = 0; n < int(m_rates.size()); ++n) {
        RateRow& row = m_rates[size_t(n)];
        on(row.color, &ClickableLabel::clicked, QStringLiteral("rateColorClick"), [this, n] { rateColorClick(n); });
        for (int d = 0; d < 7; ++d)
            on(row.days[size_t(d)], &ClickableLabel::clicked, QStringLiteral("dayCellClick"),
               [this, n, d] { dayCellClick(n, d); });
        // The base rate has no slice, so its times need no correcting.
        if (n == 0)
            continue;
        on(row.start, &QTimeEdit::timeChanged, QStringLiteral("rateStartTimeChange"), [this, n] { rateTimeChange(n); });
        on(row.end, &QTimeEdit::timeChanged, QStringLiteral("rateEndTimeChange"), [this, n] { rateTimeChange(n); });
    }
    on(m_imgTurntable, &PressableLabel::pressed, QStringLiteral("imgTurntableMouseDown"),
       [this](QPoint at) { imgTurntableMouseDown(at); });
    wireExtraPages();
}

// Brings up to date what can change while the screen is hidden, such as the currency and the
// feed-in fees. The prices typed in the fields are not loaded again.
void TfrmTariff::FormShow()
{
    // Puts the tiered panel back to its count, covering any row that revealField opened. DrawDial
    // does the same for the rate panel.
    spinThresoldNumsChange();
    DrawDial();
    showCurrencyPictures();
    showFeedInFees();
    showPricesHeld(); // of the gateway chosen now
}

// Turning the page signals pageRateChange, which checks the button already checked, and there the
// exchange ends.
void TfrmTariff::rdoClick(int mode)
{
    m_pageRate->setCurrentIndex(mode);
}

// Pages after the modes, such as Charges or Holidays, leave the radio buttons alone, so looking at
// them does not change the mode to be saved.
void TfrmTariff::pageRateChange(int page)
{
    if (page >= 0 && page < int(m_rdo.size()))
        m_rdo[size_t(page)]->setChecked(true);
}

void TfrmTariff::spinThresoldNumsChange()
{
    // The top band has no upper bound: rows 1 … n − 1 show their threshold.
    const int bands = m_spinThresoldNums->value();
    // With 3 bands, thresholds 1 and 2 are shown and the third row has a rate alone. Hiding is
    // needed besides the panel's height, because that last row is itself in view.
    for (int k = 1; k <= 4; ++k) {
        m_edtThreshold[size_t(k - 1)]->setVisible(k < bands);
        m_lblThresholdUnit[size_t(k - 1)]->setVisible(k < bands);
    }
    m_pnlTiered->resize(m_pnlTiered->width(), BandPanelHeight(bands));
}

void TfrmTariff::spinTariffNumsChange()
{
    // The rows below stay as they are, hidden, until the count shows them again.
    m_pnlTariff->resize(m_pnlTariff->width(), RatePanelHeight(m_spinTariffNums->value()));
}

void TfrmTariff::rateColorClick(int row)
{
    // Nothing comes back when no colour was chosen, and the row then keeps its own. A new colour
    // reaches the dial only after a save.
    const std::optional<QColor> chosen =
        context().colors.chooseColor(RateQColor(m_rates[size_t(row)].color->property("rateColor").toUInt()));
    // Black is no colour for a rate.
    if (chosen && RateColorValue(*chosen) != 0)
        setRateColor(row, RateColorValue(*chosen));
}

void TfrmTariff::dayCellClick(int row, int day)
{
    ClickableLabel* cell = m_rates[size_t(row)].days[size_t(day)];
    // A cell whose property is anything but 1 counts as unticked, so a click ticks it.
    setDayCell(cell, cell->property("state").toString() != u"1");
}

void TfrmTariff::rateTimeChange(int row)
{
    // A slice ends after it starts, on the same day: an hour after its start, or at the
    // midnight that ends the day when that would pass it.
    RateRow& rate = m_rates[size_t(row)];
    const QDateTime start = TimeOfDay(rate.start->time());
    const int from = MinuteOfDay(start);
    // Serves a change of either end, and it is always the end that gives way. Start 22:00 with end
    // 21:00 gives 1320 + 60 = 1380, so the end becomes 23:00. Start 23:30 would give 1470, which
    // is held to 1440 and wrapped to 0, since QTime has no hour 24; ShowSliceEnd then makes it
    // read 24:00.
    if (SliceEndMinute(start, TimeOfDay(rate.end->time())) <= from) {
        const int to = std::min(from + 60, kMinutesPerDay) % kMinutesPerDay;
        // Setting the end runs this handler once more; by then the end lies after the start, so
        // that pass only refreshes the text.
        rate.end->setTime(QTime(to / 60, to % 60));
    }
    ShowSliceEnd(rate.end, rate.start->time());
}

void TfrmTariff::imgTurntableMouseDown(QPoint at)
{
    // The size is passed along because the dial grows with the form. A press that stands for no
    // minute leaves the line and the focus as they were.
    const std::optional<int> minute = DialMinute(at, m_imgTurntable->size());
    if (!minute)
        return;
    // The dial shows the saved rates: the line names the saved one; its row, the one to edit.
    const int rate = DialRateAt(Environment.Tariff.newest().Prices, *minute);
    // DialRateAt counts rates from 1, the base rate being 1, while the arrays start at 0.
    const TTariffRateRecord& saved = Environment.Tariff.newest().Prices.Rates[size_t(rate - 1)];
    const int end = SliceEndMinute(saved.StartTime, saved.EndTime); // 1440 reads 24:00
    // Giving arg the three texts in one call fills the places in a single pass, so a rate name
    // that contains %2 is shown as it is. The end is built from minutes because a time cannot hold
    // 24:00: 1440 gives 24:00 and 1050 gives 17:30.
    m_lblDialSelection->setText(
        rate == 1
            ? TariffText(u"DialBaseRate", u"%1, whenever no other rate applies").arg(saved.Name)
            : TariffText(u"DialRate", u"%1, %2 to %3")
                  .arg(saved.Name, saved.StartTime.toString(QStringLiteral("HH:mm")),
                       QStringLiteral("%1:%2").arg(end / 60, 2, 10, QChar(u'0')).arg(end % 60, 2, 10, QChar(u'0'))));
    QLineEdit* name = m_rates[size_t(rate - 1)].name;
    // The row may be on another page or beyond the count, and a field has to be visible before it
    // can take the focus.
    revealField(name);
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
}

// Gathers the texts as typed, without parsing, which is why btnSaveClick runs checkPrices first.
// Rows hidden by the counts are included, so a save does not lose them.
TTariffInputs TfrmTariff::inputs() const
{
    TTariffInputs in;
    // The position of the checked button is the mode. With none checked, as after loading an
    // unknown mode, the index of the current page stands in for it.
    const auto checked = std::ranges::find_if(m_rdo, [](const QRadioButton* r) { return r->isChecked(); });
    in.TariffMode = quint8(checked != m_rdo.end() ? checked - m_rdo.begin() : m_pageRate->currentIndex());
    in.SimpleRate = m_edtSimpleRate->text();
    in.DynamicBaseRate = m_edtDynamicBaseRate->text();
    in.TierCount = m_spinThresoldNums->value();
    for (size_t k = 0; k < 4; ++k) {
        in.TieredRates[k] = m_edtTieredRate[k]->text();
        in.TieredThresholds[k] = m_edtThreshold[k]->text();
    }
    in.RateCount = m_spinTariffNums->value();
    for (size_t n = 0; n < m_rates.size(); ++n) {
        const RateRow& row = m_rates[n];
        TTariffRateInput& rate = in.Rates[n];
        rate.Color = row.color->property("rateColor").toUInt();
        rate.Name = row.name->text();
        rate.Cost = row.cost->text();
        rate.StartTime = TimeOfDay(row.start->time());
        rate.EndTime = TimeOfDay(row.end->time());
        for (size_t d = 0; d < 7; ++d)
            rate.*kInputDays[d] = row.days[d]->property("state").toString() == u"1";
    }
    return in;
}

// The steps stop at the first failure, and their order counts: checkThresholds compares numbers,
// so checkPrices must have found them readable, and the save comes last. The dial and the list of
// versions are refreshed afterwards because both show what is saved.
void TfrmTariff::btnSaveClick()
{
    if (!checkPrices() || !checkThresholds() || !SaveTariffSettings(inputs()))
        return;
    DrawDial();
    showVersions();
    // Beside the Save button of the page shown.
    for (QPushButton* button : m_pageRate->currentWidget()->findChildren<QPushButton*>())
        if (button->objectName().endsWith(u"Save"))
            ShowSaved(button);
}

bool TfrmTariff::checkThresholds()
{
    // A threshold not above the one before leaves a band no amount reaches, and so does
    // a first one not above 0, where a month's use starts. Only the thresholds of the
    // bands in use count, and only when the tiers are what is saved.
    if (inputs().TariffMode != Tiered)
        return true;
    FieldChecks checks(context().messages);
    // Brings a refused field into view, wherever it is, before the user is asked to correct it.
    checks.reveal([this](QWidget* field) { revealField(field); });
    const QString heading = TariffText(u"Threshold", u"THRESHOLD");
    const auto named = [&heading](size_t k) { return heading + u' ' + QString::number(k + 1); };
    const QString first = m_edtThreshold[0]->text().trimmed();
    checks.check(
        m_edtThreshold[0], [&] { return ParseDouble(first) > 0.0; },
        TariffText(u"ThresholdNotPositive", u"%1: %2 is not above 0").arg(named(0), first));
    // Runs over the second threshold up to the last one in use; the top band has none. With 3
    // bands and thresholds 100 and 80 it reports "THRESHOLD 2: 80 is not above THRESHOLD 1 (100)".
    // Equal thresholds are refused too.
    for (size_t k = 1; k + 1 < size_t(m_spinThresoldNums->value()); ++k) {
        const QString text = m_edtThreshold[k]->text().trimmed(), below = m_edtThreshold[k - 1]->text().trimmed();
        checks.check(
            m_edtThreshold[k], [&] { return ParseDouble(text) > ParseDouble(below); },
            TariffText(u"ThresholdNotAbove", u"%1: %2 is not above %3 (%4)").arg(named(k), text, named(k - 1), below));
    }
    return checks.passed();
}

bool TfrmTariff::checkPrices()
{
    // Every price is saved, those of rows the counts hide too: the first that is no
    // number is named and shown, whatever page or row it is on.
    double value = 0;
    FieldChecks checks(context().messages);
    checks.reveal([this](QWidget* field) { revealField(field); });
    const auto numbered = [](const QString& heading, size_t i) { return heading + u' ' + QString::number(i + 1); };
    checks.namedDecimal(m_edtSimpleRate, TariffText(u"SimpleRate", u"SIMPLE RATE"), m_edtSimpleRate->text(), value)
        .namedDecimal(m_edtDynamicBaseRate, TariffText(u"DynamicBaseRate", u"Base rate"), m_edtDynamicBaseRate->text(),
                      value);
    const QString rate = TariffText(u"Rate", u"Rate"), threshold = TariffText(u"Threshold", u"THRESHOLD");
    // Rate and threshold are checked in pairs, so the first fault named is the topmost on the
    // page.
    for (size_t k = 0; k < m_edtTieredRate.size(); ++k)
        checks.namedDecimal(m_edtTieredRate[k], numbered(rate, k), m_edtTieredRate[k]->text(), value)
            .namedDecimal(m_edtThreshold[k], numbered(threshold, k), m_edtThreshold[k]->text(), value);
    const QString cost = TariffText(u"Cost", u"Cost");
    for (size_t n = 0; n < m_rates.size(); ++n)
        checks.namedDecimal(m_rates[n].cost, numbered(cost, n), m_rates[n].cost->text(), value);
    return checks.passed();
}

void TfrmTariff::revealField(QWidget* field)
{
    // Its page without a change of the mode to save, and its row without a change of
    // the count: both stay as the user set them.
    for (int page = 0; page < m_pageRate->count(); ++page) {
        if (m_pageRate->widget(page)->isAncestorOf(field)) {
            // Without this, turning the page would run pageRateChange and check that page's radio
            // button, so a bad price on the Dynamic page would switch a simple tariff to dynamic.
            // It silences only the tab widget's own signals; the page still turns.
            const QSignalBlocker keepMode(m_pageRate);
            m_pageRate->setCurrentIndex(page);
        }
    }
    QWidget* panel = field->parentWidget();
    // Grows the panel just enough and never shrinks it. With 2 rates shown the panel is 51 high;
    // row 3 has its last pixel at 73, so the height becomes 75, one short of where row 4 starts at
    // 76.
    if (panel == m_pnlTiered || panel == m_pnlTariff)
        panel->resize(panel->width(), std::max(panel->height(), field->geometry().bottom() + 2));
    // A threshold not in use is hidden itself, not merely cut off by the panel, so a taller panel
    // alone would not show it.
    field->show();
    for (size_t k = 0; k < m_edtThreshold.size(); ++k)
        if (m_edtThreshold[k] == field)
            m_lblThresholdUnit[k]->show();
}

void TfrmTariff::DrawDial()
{
    // Made at the label's own size, so the picture is not scaled and a press on it matches what is
    // drawn there.
    QImage dial(m_imgTurntable->size(), QImage::Format_ARGB32_Premultiplied);
    korvex::DrawDial(dial, Environment.Tariff.newest().Prices);
    m_imgTurntable->setPixmap(QPixmap::fromImage(dial));
    // Closes any rate row that revealField opened beyond the count, so after a save the panel
    // shows the chosen number of rows again.
    spinTariffNumsChange();
}

void TfrmTariff::showCurrencyPictures()
{
    const QString unit = settings::CurrencyUnit().read();
    // The units beside the prices name the currency chosen, as the pictures show it.
    const auto priced = [sign = CurrencySymbol(unit)](const QString& text) {
        // A translation without a place for the sign is shown as it stands; arg would find nothing
        // to fill and print a warning.
        return text.contains(QStringLiteral("%1")) ? text.arg(sign) : text;
    };
    m_lblSimpleRateUnit->setText(priced(TariffText(u"SimpleRateUnit", u"%1 per kWh")));
    for (QLabel* label : m_lblTieredRateUnit)
        label->setText(priced(TariffText(u"TieredRateUnit", u"%1/kWh")));
    const QPixmap picture = IsPictureName(unit) ? LoadPicture(unit + QStringLiteral(".bmp")) : QPixmap();
    for (QLabel* money : m_imgMoney) {
        // A QLabel holds either a text or a picture, and setting one clears the other, so a change
        // of currency leaves nothing of the old one behind.
        if (picture.isNull()) {
            money->setText(CurrencySymbol(unit)); // no picture for this unit: its sign
        } else {
            money->setPixmap(picture);
        }
    }
}

// The name serves both as the caption's key and as the kind of fee looked up, so it must suit
// both. The sign comes from Environment, which a save of the basic settings updates.
void TfrmTariff::showFeedInFees()
{
    const auto earned = [](const char16_t* kind) {
        const QString name = QString::fromUtf16(kind);
        return TariffText(name, name) + QStringLiteral(": ") + FormatDecimal(FeedInFee(name)) + u' '
               + Environment.CurrencySign;
    };
    m_lblSolarEarned->setText(earned(u"Solar"));
    m_lblWindEarned->setText(earned(u"Wind"));
}

void TfrmTariff::setRateColor(int row, quint32 color)
{
    ClickableLabel* box = m_rates[size_t(row)].color;
    // The property is the colour that inputs() saves and the chooser starts from; the style only
    // shows it. Change both here, or the box and the saved value drift apart.
    box->setProperty("rateColor", color);
    box->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid #24343d; border-radius: 3px;").arg(RateQColor(color).name()));
}

void TfrmTariff::setDayCell(ClickableLabel* cell, bool checked)
{
    // Kept as the text 1 or 0, because dayCellClick and inputs() compare it with "1". The picture
    // is set in the same place so that a tick on the screen and the saved day agree.
    cell->setProperty("state", checked ? QStringLiteral("1") : QStringLiteral("0"));
    cell->setPixmap(LoadPicture(checked ? QStringLiteral("DayChecked.png") : QStringLiteral("DayUnchecked.png")));
}

} // namespace korvex
