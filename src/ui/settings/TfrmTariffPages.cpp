// The tariff screen's pages beside the mode pages: the dynamic prices, the charges and
// taxes, the versions by date, the holidays.
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/MessageService.h"
#include "core/common/TextUtils.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/Repricing.h"
#include "core/tariff/HolidayCalendar.h"
#include "core/tariff/TariffRules.h"
#include "core/tariff/TariffVersions.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormNote.h"
#include "ui/settings/TariffPageControls.h"
#include "ui/settings/TfrmTariff.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace korvex {

namespace {

// Digits only, so the text is the same in every locale and sorts as the dates do. An invalid date
// gives an empty string.
QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A file's path, typed or chosen with the button beside it.
QLineEdit* FileField(QWidget* parent, const QString& name, const QString& filter, int top)
{
    // The width of 400 and the offsets beside it suit a full-width page. buildHolidaysPage shrinks
    // the field and moves the button afterwards.
    QLineEdit* path = AddEdit(parent, name, QRect(20, top, 400, 26));
    // The button's object name is the field's name plus "Browse". buildHolidaysPage finds it by
    // that name, so the suffix must change in both places.
    QPushButton* browse =
        AddButton(parent, name + QStringLiteral("Browse"), QStringLiteral("…"), QRect(426, top, 36, 26));
    // The parent is the connection's context, so the captured pointers are not used once the
    // parent is gone.
    QObject::connect(browse, &QPushButton::clicked, parent, [parent, path, filter] {
        // The dialog opens at whatever path the field holds now. Cancelling returns an empty
        // string, and the typed path then stays.
        const QString chosen = QFileDialog::getOpenFileName(parent, QString(), path->text(), filter);
        if (!chosen.isEmpty())
            path->setText(chosen);
    });
    return path;
}

// How a version prices, in a few words.
QString PricesText(const TTariffPrices& p)
{
    // The default branch takes the simple mode and also a mode value not listed here, so a version
    // still gets a line in the list.
    switch (p.Mode) {
    case Tiered:
        // The number of bands fills %1 and the first band's rate %2: three bands starting at 0.2
        // read as three bands from 0.2. The other bands' rates are left out to keep the line
        // short.
        return TariffText(u"VersionTiered", u"tiered, %1 bands from %2")
            .arg(TiersInUse(p))
            .arg(FormatDecimal(p.TieredRates[0]));
    case TimeOfUse:
        return TariffText(u"VersionTimeOfUse", u"time of use, %1 rates").arg(RatesInUse(p));
    case Dynamic:
        return TariffText(u"VersionDynamic", u"dynamic prices, base rate %1").arg(FormatDecimal(p.DynamicBaseRate));
    default:
        return TariffText(u"VersionSimple", u"simple rate %1").arg(FormatDecimal(p.SimpleRate));
    }
}

} // namespace

// Lays out the page and leaves its values empty: loadExtraPages fills the base rate and, through
// showPricesHeld, the label. The object names are part of the contract, since wireExtraPages and
// btnPricesImportClick find the import button by name.
void TfrmTariff::buildDynamicPage(QWidget* page)
{
    PageLabel(page, QStringLiteral("lblDynamicBaseRate"),
              TariffText(u"DynamicBaseRateCaption", u"Base rate, for the minutes no imported price covers"),
              QRect(20, 12, 500, 26));
    m_edtDynamicBaseRate = AddEdit(page, QStringLiteral("edtDynamicBaseRate"), QRect(20, 42, 120, 26));
    PageLabel(page, QStringLiteral("lblDynamicBaseRateUnit"), TariffText(u"PerKWh", u"per kWh"),
              QRect(148, 42, 120, 26));
    PageLabel(page, QStringLiteral("lblPricesFile"),
              TariffText(u"PricesFile", u"Prices file (CSV: start time, price per kWh; every 15, 30 or 60 minutes)"),
              QRect(20, 90, 620, 26));
    m_edtPricesFile = FileField(page, QStringLiteral("edtPricesFile"), QStringLiteral("CSV (*.csv *.txt)"), 120);
    AddButton(page, QStringLiteral("btnPricesImport"), TariffText(u"Import", u"Import"), QRect(470, 120, 100, 26));
    // Starts empty because its text depends on the gateway and the stored prices. The longest
    // message does not fit one line, hence the height of 48 and the word wrap.
    m_lblPricesHeld = PageLabel(page, QStringLiteral("lblPricesHeld"), QString(), QRect(20, 156, 620, 48));
    m_lblPricesHeld->setWordWrap(true);
    SaveButton(page, QStringLiteral("btnDynamicSave"), QRect(20, 300, 100, 30));
}

// The three decimal fields come from a table, one row each, and the tier period and cycle day
// follow below them. A further charge needs a row here, a member for its field, and its own lines
// in loadExtraPages and btnChargesSaveClick.
void TfrmTariff::buildChargesPage(QWidget* page)
{
    struct Row {
        const char16_t* name;
        const char16_t* key;
        const char16_t* caption;
        const char16_t* unitKey;
        const char16_t* unit;
        // A pointer to member, so that the static table can say which field of the form each row
        // fills without needing an instance.
        QLineEdit* TfrmTariff::*edit;
    };
    static constexpr Row rows[] = {
        {u"StandingCharge", u"StandingCharge", u"Standing charge", u"PerDay", u"per day",
         &TfrmTariff::m_edtStandingCharge},
        {u"Levy", u"Levy", u"Levy", u"PerKWh", u"per kWh", &TfrmTariff::m_edtLevy},
        {u"TaxPercent", u"TaxPercent", u"Tax (VAT)", u"Percent", u"% of the bill", &TfrmTariff::m_edtTaxPercent},
    };
    int top = 12;
    for (const Row& row : rows) {
        const QString name = QString::fromUtf16(row.name);
        PageLabel(page, QStringLiteral("lbl") + name, TariffText(row.key, row.caption), QRect(20, top, 200, 26));
        // Stores the new edit in the member the row names. loadExtraPages and btnChargesSaveClick
        // use these members without a null check, so the page must be built before either runs.
        this->*row.edit = AddEdit(page, QStringLiteral("edt") + name, QRect(230, top, 110, 26));
        PageLabel(page, QStringLiteral("lbl") + name + QStringLiteral("Unit"), TariffText(row.unitKey, row.unit),
                  QRect(348, top, 160, 26));
        // Rows stand 38 apart: the charges at 12, 50 and 88, the tier period at 126, the cycle day
        // at 164 and the note at 208. Two more rows would push the note to 284, into the Save
        // button at 300.
        top += 38;
    }
    PageLabel(page, QStringLiteral("lblTierPeriod"), TariffText(u"TierPeriod", u"Tiers count the use of"),
              QRect(20, top, 200, 26));
    m_cmbTierPeriod = AddList(page, QStringLiteral("cmbTierPeriod"), QRect(230, top, 160, 26), false);
    // The enum value travels as the item's data, stored as int. Loading searches for it and saving
    // reads it back, so the order and the wording of the items can change freely.
    m_cmbTierPeriod->addItem(TariffText(u"TierPeriodMonth", u"the month"), int(TiersPerMonth));
    m_cmbTierPeriod->addItem(TariffText(u"TierPeriodDay", u"the day"), int(TiersPerDay));
    top += 38;
    PageLabel(page, QStringLiteral("lblCycleStartDay"), TariffText(u"CycleStartDay", u"Billing cycle starts on day"),
              QRect(20, top, 200, 26));
    m_spinCycleStartDay = new QSpinBox(page);
    m_spinCycleStartDay->setObjectName(QStringLiteral("spinCycleStartDay"));
    m_spinCycleStartDay->setGeometry(230, top, 60, 26);
    // The spin box clamps what setValue gives it, so a stored day outside 1 to MaxCycleStartDay
    // would show as the nearest limit.
    m_spinCycleStartDay->setRange(1, MaxCycleStartDay);
    PageLabel(page, QStringLiteral("lblChargesNote"),
              TariffText(u"ChargesNote", u"Shown on the bill beside the energy; the costs of the charts stay the "
                                         u"energy's."),
              QRect(20, top + 44, 620, 26));
    SaveButton(page, QStringLiteral("btnChargesSave"), QRect(20, 300, 100, 30));
}

// The list's rows stand in the order of the tariff's versions, oldest first, and
// btnRemoveVersionClick uses the row number as the version's index. Sorting or filtering the list
// would therefore remove the wrong version.
void TfrmTariff::buildVersionsPage(QWidget* page)
{
    PageLabel(page, QStringLiteral("lblVersions"),
              TariffText(u"Versions", u"Versions, each in force from its day (the other pages edit the newest)"),
              QRect(20, 8, 620, 24));
    m_lstVersions = new QListWidget(page);
    m_lstVersions->setObjectName(QStringLiteral("lstVersions"));
    m_lstVersions->setGeometry(20, 36, 480, 120);
    AddButton(page, QStringLiteral("btnRemoveVersion"), TariffText(u"Remove", u"Remove"), QRect(510, 36, 100, 26));
    PageLabel(page, QStringLiteral("lblNewVersion"), TariffText(u"NewVersion", u"A new version from"),
              QRect(20, 168, 200, 26));
    m_dteNewVersion = AddDatePicker(page, QStringLiteral("dteNewVersion"), QRect(230, 168, 120, 26));
    AddButton(page, QStringLiteral("btnNewVersion"), TariffText(u"StartVersion", u"Start it"),
              QRect(360, 168, 100, 26));
    PageLabel(page, QStringLiteral("lblReprice"), TariffText(u"RepriceFrom", u"Re-price the stored costs from"),
              QRect(20, 214, 200, 26));
    m_dteReprice = AddDatePicker(page, QStringLiteral("dteReprice"), QRect(230, 214, 120, 26));
    AddButton(page, QStringLiteral("btnReprice"), TariffText(u"Reprice", u"Re-price"), QRect(360, 214, 100, 26));
    // This label has two uses: it shows the standing note until btnNewVersionClick or
    // btnRepriceClick replaces it with the outcome of that action.
    m_lblRepriced = PageLabel(page, QStringLiteral("lblRepriced"),
                              TariffText(u"RepriceNote", u"Stored costs change only here: a new version prices the "
                                                         u"rows collected from now on."),
                              QRect(20, 250, 620, 44));
    m_lblRepriced->setWordWrap(true);
}

// The list widget itself holds the edited holidays. Adding, removing and importing change just the
// list, and nothing is stored until btnHolidaysSaveClick hands it over.
void TfrmTariff::buildHolidaysPage(QWidget* page)
{
    PageLabel(page, QStringLiteral("lblHolidays"), TariffText(u"Holidays", u"Holidays"), QRect(20, 8, 200, 24));
    m_lstHolidays = new QListWidget(page);
    m_lstHolidays->setObjectName(QStringLiteral("lstHolidays"));
    m_lstHolidays->setGeometry(20, 36, 180, 250);
    m_dteHoliday = AddDatePicker(page, QStringLiteral("dteHoliday"), QRect(214, 36, 120, 26));
    AddButton(page, QStringLiteral("btnAddHoliday"), TariffText(u"Add", u"Add"), QRect(342, 36, 90, 26));
    AddButton(page, QStringLiteral("btnRemoveHoliday"), TariffText(u"Remove", u"Remove"), QRect(214, 70, 90, 26));
    PageLabel(page, QStringLiteral("lblHolidayDayType"),
              TariffText(u"HolidayDayType", u"Holidays take the time-of-use slices of"), QRect(214, 112, 300, 26));
    m_cmbHolidayDayType = AddList(page, QStringLiteral("cmbHolidayDayType"), QRect(520, 112, 120, 26), false);
    // Qt numbers the days 1 for Monday to 7 for Sunday. The number is the item's data, so the
    // choice does not depend on the language of the names.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        m_cmbHolidayDayType->addItem(QLocale().dayName(day), day);
    PageLabel(page, QStringLiteral("lblIcsFile"),
              TariffText(u"IcsFile", u"Add the all-day events of a calendar (.ics)"), QRect(214, 154, 420, 26));
    // FileField puts its edit at x = 20 of its parent. A holder at 194 brings it to 214, in line
    // with the other controls of this column.
    auto* ics = new QWidget(page);
    ics->setGeometry(194, 180, 480, 30);
    m_edtIcsFile = FileField(ics, QStringLiteral("edtIcsFile"), QStringLiteral("iCalendar (*.ics)"), 0);
    // The row is repacked to fit the holder's 480: the edit ends at 320, the browse button runs
    // from 326 to 362, and the import button from 368 to 458.
    m_edtIcsFile->resize(300, 26);
    // The result is used unchecked, so the name must stay the one FileField builds from
    // "edtIcsFile".
    ics->findChild<QPushButton*>(QStringLiteral("edtIcsFileBrowse"))->move(326, 0);
    AddButton(ics, QStringLiteral("btnIcsImport"), TariffText(u"Import", u"Import"), QRect(368, 0, 90, 26));
    SaveButton(page, QStringLiteral("btnHolidaysSave"), QRect(214, 300, 100, 30));
}

// Prices and charges come from the newest version, while the billing cycle and the holidays come
// from the one calendar that belongs to the tariff as a whole. Running this overwrites unsaved
// edits in these fields.
void TfrmTariff::loadExtraPages()
{
    const TTariffPrices& e = Environment.Tariff.newest().Prices;
    const TTariffCalendar& calendar = Environment.Tariff.Calendar;
    m_edtDynamicBaseRate->setText(FormatDecimal(e.DynamicBaseRate));
    m_edtStandingCharge->setText(FormatDecimal(e.Charges.StandingCharge));
    m_edtLevy->setText(FormatDecimal(e.Charges.LevyPerKWh));
    m_edtTaxPercent->setText(FormatDecimal(e.Charges.TaxPercent));
    // A stored value that matches no item makes findData return -1, which leaves the list with
    // nothing selected.
    m_cmbTierPeriod->setCurrentIndex(m_cmbTierPeriod->findData(int(e.TierPeriod)));
    m_spinCycleStartDay->setValue(calendar.CycleStartDay);
    showHolidays(calendar.Holidays);
    m_cmbHolidayDayType->setCurrentIndex(m_cmbHolidayDayType->findData(calendar.HolidayDayType));
    // The day comes from the screen's context rather than from the system clock directly, so all
    // three pickers start from the same day.
    const QDate today = context().now().date();
    m_dteNewVersion->setDate(today);
    m_dteReprice->setDate(today);
    m_dteHoliday->setDate(today);
    showVersions();
    showPricesHeld();
}

// Must run after the pages are built, since it finds the buttons by object name. A misspelt name
// compiles and shows up only at run time.
void TfrmTariff::wireExtraPages()
{
    // Takes the button's object name, the handler's name as text and the method to call. The text
    // and the method pointer are not tied together by the compiler, so renaming a handler means
    // changing both.
    const auto click = [this](const char16_t* button, const char* handler, void (TfrmTariff::*method)()) {
        on(findChild<QPushButton*>(QString::fromUtf16(button)), &QPushButton::clicked, QString::fromLatin1(handler),
           [this, method] { (this->*method)(); });
    };
    click(u"btnPricesImport", "btnPricesImportClick", &TfrmTariff::btnPricesImportClick);
    click(u"btnChargesSave", "btnChargesSaveClick", &TfrmTariff::btnChargesSaveClick);
    click(u"btnNewVersion", "btnNewVersionClick", &TfrmTariff::btnNewVersionClick);
    click(u"btnRemoveVersion", "btnRemoveVersionClick", &TfrmTariff::btnRemoveVersionClick);
    click(u"btnReprice", "btnRepriceClick", &TfrmTariff::btnRepriceClick);
    click(u"btnAddHoliday", "btnAddHolidayClick", &TfrmTariff::btnAddHolidayClick);
    click(u"btnRemoveHoliday", "btnRemoveHolidayClick", &TfrmTariff::btnRemoveHolidayClick);
    click(u"btnIcsImport", "btnIcsImportClick", &TfrmTariff::btnIcsImportClick);
    click(u"btnHolidaysSave", "btnHolidaysSaveClick", &TfrmTariff::btnHolidaysSaveClick);
}

void TfrmTariff::showVersions()
{
    m_lstVersions->clear();
    const TTariff tariff = CurrentTariff();
    for (int i = 0; i < tariff.Versions.size(); ++i) {
        const TTariffVersion& v = tariff.Versions[i];
        // The first version has no earlier one to take over from, so it reads "until the next"
        // even when it carries a date. Later ones read "from" and their day.
        const QString since = v.ValidFrom.isValid() && i > 0
                                  ? TariffText(u"VersionFrom", u"from %1").arg(DayText(v.ValidFrom))
                                  : TariffText(u"VersionFirst", u"until the next");
        m_lstVersions->addItem(since + QStringLiteral(": ") + PricesText(v.Prices));
    }
    // Selects the newest version, the last row. With no versions this is row -1, which selects
    // nothing.
    m_lstVersions->setCurrentRow(int(tariff.Versions.size()) - 1);
}

void TfrmTariff::showPricesHeld()
{
    // Prices are stored per gateway, so without one there is nothing to look up and the store is
    // not asked.
    if (Environment.GatewayId.isEmpty()) {
        m_lblPricesHeld->setText(TariffText(u"PricesNoGateway", u"Prices are kept for the gateway chosen."));
        return;
    }
    const TPriceImport held = StoredDynamicPrices(Environment.GatewayId);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    // Each arg call fills the lowest markers left: the count takes %1, the first and last times %2
    // and %3 together, the interval %4. A translation may reorder the markers but must keep their
    // numbers.
    m_lblPricesHeld->setText(
        held.Prices == 0
            ? TariffText(u"PricesNone", u"No prices imported: every minute is priced at the base rate.")
            : TariffText(u"PricesHeld", u"%1 prices held, %2 to %3, every %4 minutes; later minutes are priced at "
                                        u"the base rate.")
                  .arg(held.Prices)
                  .arg(held.First.toString(format), held.Last.toString(format))
                  .arg(held.Minutes));
}

void TfrmTariff::btnPricesImportClick()
{
    const QString path = m_edtPricesFile->text().trimmed();
    // The reason for a refusal is gathered first and handed to FieldChecks below, so a missing
    // gateway, an empty path and a bad file are all reported at the same field.
    std::optional<QString> refused;
    if (Environment.GatewayId.isEmpty())
        refused = TariffText(u"PricesNoGateway", u"Prices are kept for the gateway chosen.");
    else if (path.isEmpty())
        refused = TariffText(u"NoFile", u"no file is named");
    else {
        try {
            // The import itself is the check: it has already run when the refusal is tested. Only
            // a ConversionError becomes a message at the field; other exceptions leave this
            // method.
            ImportDynamicPriceFile(Environment.GatewayId, path);
        } catch (const ConversionError& e) {
            refused = e.message();
        }
    }
    FieldChecks checks(context().messages);
    checks.reveal([this](QWidget* field) { revealField(field); });
    if (!checks.refuse(m_edtPricesFile, TariffText(u"PricesFileName", u"Prices file"), [&] { return refused; })
             .passed())
        return;
    // Read again from the store, so the label shows what is held now and not merely what the file
    // contained.
    showPricesHeld();
    ShowSaved(findChild<QPushButton*>(QStringLiteral("btnPricesImport")));
}

void TfrmTariff::btnChargesSaveClick()
{
    FieldChecks checks(context().messages);
    checks.reveal([this](QWidget* field) { revealField(field); });
    double standing = 0, levy = 0, tax = 0;
    const QString standingName = TariffText(u"StandingCharge", u"Standing charge"),
                  levyName = TariffText(u"Levy", u"Levy"), taxName = TariffText(u"TaxPercent", u"Tax (VAT)");
    // Taken as the checks run, each after its field was read as a number.
    const auto notBelowZero = [](const double& value, QLineEdit* field) {
        return [&value, field]() -> std::optional<QString> {
            if (value >= 0.0)
                return std::nullopt;
            return TariffText(u"BelowZero", u"%1 is below 0").arg(field->text().trimmed());
        };
    };
    checks.namedDecimal(m_edtStandingCharge, standingName, m_edtStandingCharge->text(), standing)
        .refuse(m_edtStandingCharge, standingName, notBelowZero(standing, m_edtStandingCharge))
        .namedDecimal(m_edtLevy, levyName, m_edtLevy->text(), levy)
        .refuse(m_edtLevy, levyName, notBelowZero(levy, m_edtLevy))
        .namedDecimal(m_edtTaxPercent, taxName, m_edtTaxPercent->text(), tax)
        .refuse(m_edtTaxPercent, taxName, [this, &tax]() -> std::optional<QString> {
            // Both ends are allowed: 0 and 100 pass, 100.5 and -1 are refused.
            if (tax >= 0.0 && tax <= 100.0)
                return std::nullopt;
            return TariffText(u"NotAPercentage", u"%1 is not from 0 to 100").arg(m_edtTaxPercent->text().trimmed());
        });
    if (!checks.passed())
        return;
    // The texts are handed over as typed; the numbers parsed above serve just for the range
    // checks.
    SaveTariffCharges({m_edtStandingCharge->text(), m_edtLevy->text(), m_edtTaxPercent->text(),
                       quint8(m_cmbTierPeriod->currentData().toInt()), m_spinCycleStartDay->value()});
    ShowSaved(findChild<QPushButton*>(QStringLiteral("btnChargesSave")));
}

void TfrmTariff::btnNewVersionClick()
{
    const QDate from = m_dteNewVersion->date();
    // Can be invalid when the newest version has no start day. Any day is then accepted for the
    // new one.
    const QDate newest = Environment.Tariff.newest().ValidFrom;
    FieldChecks checks(context().messages);
    checks.reveal([this](QWidget* field) { revealField(field); });
    checks.refuse(m_dteNewVersion, TariffText(u"NewVersion", u"A new version from"), [&]() -> std::optional<QString> {
        // The new day must be strictly later: with a newest version from the 10th, the 10th is
        // refused and the 11th accepted. This keeps the versions in order of date, with no two on
        // one day.
        if (newest.isValid() && from <= newest)
            return TariffText(u"VersionNotAfter", u"%1 is not after the newest version's day (%2)")
                .arg(DayText(from), DayText(newest));
        return std::nullopt;
    });
    if (!checks.passed())
        return;
    StartTariffVersion(from);
    // Only the list is rebuilt here. The fields on the other pages keep their contents, unsaved
    // edits included.
    showVersions();
    m_lblRepriced->setText(TariffText(u"VersionStarted", u"The version from %1 is the newest: the other pages edit "
                                                         u"it. Stored costs stay until you re-price them.")
                               .arg(DayText(from)));
}

void TfrmTariff::btnRemoveVersionClick()
{
    const int row = m_lstVersions->currentRow();
    // No row is selected, so there is nothing to remove.
    if (row < 0)
        return;
    if (m_lstVersions->count() < 2) {
        context().messages.showMessage(TariffText(u"LastVersion", u"A tariff keeps one version at least."));
        return;
    }
    if (!context().messages.confirm(
            TariffText(u"RemoveVersion", u"Remove the version \"%1\"?").arg(m_lstVersions->item(row)->text())))
        return;
    // Worked out before the removal, while the row and the count still describe the same list: of
    // three versions, row 2 is the newest.
    const bool newest = row == m_lstVersions->count() - 1;
    RemoveTariffVersion(row);
    if (newest) {
        LoadTariffScreen(); // the one before it is the newest now, on every page
        DrawDial();
    } else {
        // Removing an older version leaves the newest as it was, so the other pages need no reload
        // and their unsaved edits stay.
        showVersions();
    }
}

void TfrmTariff::btnRepriceClick()
{
    const QDate from = m_dteReprice->date();
    if (Environment.GatewayId.isEmpty()) {
        context().messages.showMessage(TariffText(u"PricesNoGateway", u"Prices are kept for the gateway chosen."));
        return;
    }
    // The tariff is every gateway's, the costs each gateway's own: both texts name the one re-priced.
    if (!context().messages.confirm(
            TariffText(u"RepriceQuestion", u"Price every cost stored for gateway %2 from %1 again with the versions "
                                           u"in force then? Costs before it, and other gateways' costs, stay.")
                .arg(DayText(from), Environment.GatewayId)))
        return;
    // Runs only after the user has agreed, and for the chosen gateway alone. The returned count
    // goes into the label.
    const int changed = RepriceFrom(CurrentTariff(), Environment.GatewayId, from);
    m_lblRepriced->setText(TariffText(u"Repriced", u"%1 stored costs of gateway %3 from %2 changed; other gateways "
                                                   u"are re-priced each when chosen.")
                               .arg(changed)
                               .arg(DayText(from), Environment.GatewayId));
}

// Shows the days in the order given and neither sorts nor drops duplicates. Callers that change
// the list do that first.
void TfrmTariff::showHolidays(const QList<QDate>& days)
{
    m_lstHolidays->clear();
    for (const QDate& day : days) {
        auto* item =
            new QListWidgetItem(DayText(day) + u' ' + QLocale().dayName(day.dayOfWeek(), QLocale::ShortFormat));
        // The date is kept as data beside the text, which ends in a day name in the user's
        // language. listedHolidays reads the data and so never has to parse the text.
        item->setData(Qt::UserRole, day);
        m_lstHolidays->addItem(item);
    }
}

QList<QDate> TfrmTariff::listedHolidays() const
{
    QList<QDate> days;
    for (int i = 0; i < m_lstHolidays->count(); ++i)
        days << m_lstHolidays->item(i)->data(Qt::UserRole).toDate();
    return days;
}

// Goes through a full read, sort and redraw, so the new day lands in its place by date. A day
// already listed is not added twice.
void TfrmTariff::btnAddHolidayClick()
{
    QList<QDate> days = listedHolidays();
    if (!days.contains(m_dteHoliday->date()))
        days << m_dteHoliday->date();
    std::sort(days.begin(), days.end());
    showHolidays(days);
}

void TfrmTariff::btnRemoveHolidayClick()
{
    // takeItem gives up ownership, so the item must be deleted here. With nothing selected the row
    // is -1, takeItem returns null, and deleting null does nothing.
    delete m_lstHolidays->takeItem(m_lstHolidays->currentRow());
}

void TfrmTariff::btnIcsImportClick()
{
    const QString path = m_edtIcsFile->text().trimmed();
    std::optional<QString> refused;
    // Starts from the days already listed, so an import adds to them, including those not yet
    // saved.
    QList<QDate> days = listedHolidays();
    if (path.isEmpty()) {
        refused = TariffText(u"NoFile", u"no file is named");
    } else {
        try {
            days += ReadHolidayCalendarFile(path);
        } catch (const ConversionError& e) {
            refused = e.message();
        }
    }
    FieldChecks checks(context().messages);
    checks.reveal([this](QWidget* field) { revealField(field); });
    if (!checks.refuse(m_edtIcsFile, TariffText(u"IcsFileName", u"Calendar file"), [&] { return refused; }).passed())
        return;
    std::sort(days.begin(), days.end());
    // unique drops equal neighbours only, which is why the sort comes first: the 25th listed plus
    // the 25th and 26th from the file sort to 25, 25, 26 and end as 25, 26.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    showHolidays(days); // saved with the page
}

void TfrmTariff::btnHolidaysSaveClick()
{
    // Replaces the stored holidays with the list as it stands, so removed days go too. An empty
    // list is passed on like any other.
    SaveHolidays(listedHolidays(), m_cmbHolidayDayType->currentData().toInt());
    ShowSaved(findChild<QPushButton*>(QStringLiteral("btnHolidaysSave")));
}

} // namespace korvex
