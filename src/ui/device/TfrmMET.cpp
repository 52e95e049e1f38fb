#include "ui/device/TfrmMET.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "ui/device/MeterTabs.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"MET"_s;

constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 330;
constexpr int kTop = 160;
constexpr int kRowStep = 42;

// The choice list of Network.ini [const] that follows a chosen name.
QStringList ListAfter(const QString& name)
{
    return settings::ChoiceList(name.trimmed() + u"Type"_s).read();
}

// A name's position in its list, matched without regard to case; -1 when it is not there.
int PositionOf(const QStringList& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int PositionIn(const QComboBox* list)
{
    // MatchFixedString compares the whole text but ignores case, so a name that differs from its
    // entry only in case still has a position. A text outside the list gives -1.
    return list->findText(list->currentText(), Qt::MatchFixedString);
}

// The gateway's type code of a kind, from the positions of its names in their lists
// (a name never saved is the first of its list); nothing when a name has no position.
std::optional<QString> TypeCodeOf(const QStringList& meterTypes, const QString& meterType,
                                  const std::optional<QString>& electricType, const std::optional<QString>& loadType)
{
    const int meterPosition = PositionOf(meterTypes, meterType);
    if (meterPosition < 0)
        return std::nullopt;
    if (meterPosition >= 1)
        return QString::number(meterPosition == 1 ? 3 : 4);
    const QStringList electricTypes = ListAfter(meterType);
    const int electricPosition = electricType ? PositionOf(electricTypes, *electricType) : 0;
    if (electricPosition < 0)
        return std::nullopt;
    if (electricPosition == 0)
        return u"0"_s;
    const QString electric = electricTypes[electricPosition];
    const int loadPosition = loadType ? PositionOf(ListAfter(electric), *loadType) : 0;
    if (loadPosition < 0)
        return std::nullopt;
    return loadPosition == 0 ? u"1"_s : u"2"_s;
}

void Fill(QComboBox* list, const QStringList& entries)
{
    // Clearing and refilling change the current text. Without the blocker the change handlers
    // would run on a half-filled list; callers run the dependent rule themselves once the list is
    // complete.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

void ShowText(QComboBox* list, const QString& text)
{
    // The blocker keeps the type rules from running here, so showMeter decides when they run.
    const QSignalBlocker quiet(list);
    list->setCurrentText(text);
}

} // namespace

TfrmMET::TfrmMET(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::MET, context, link, Save | Upload | Download, parent)
{
    m_tabMet = AddMeterTabs(this, QRect(kLabelLeft - 20, 110, 760, 30));
    on(m_tabMet, &QTabBar::currentChanged, u"tabMetChange"_s, [this](int index) { tabMetChange(index); });

    AddLabel(this, kSection, {u"lblMetID", u"MetID", u"MET ID"}, QRect(kLabelLeft, kTop, 200, 26));
    AddLabel(this, kSection, {u"lblMetDescription", u"MetDescription", u"MET Description"},
             QRect(kLabelLeft, kTop + kRowStep, 200, 26));
    AddLabel(this, kSection, {u"lblMeterType", u"MeterType", u"Meter Type"},
             QRect(kLabelLeft, kTop + 2 * kRowStep, 200, 26));
    m_lblElectricType = AddLabel(this, kSection, {u"lblElectricType", u"ElectricType", u"Electric Type"},
                                 QRect(kLabelLeft, kTop + 3 * kRowStep, 200, 26));
    m_lblLoadOrGenerationType = AddLabel(this, kSection, {u"lblLoadOrGenerationType", u"LodType", u"Load Type"},
                                         QRect(kLabelLeft, kTop + 4 * kRowStep, 200, 26));
    m_edtMetID = AddEdit(this, u"edtMetID"_s, QRect(kFieldLeft, kTop, 220, 26));
    m_edtMetDescription = AddEdit(this, u"edtMetDescription"_s, QRect(kFieldLeft, kTop + kRowStep, 220, 26));
    m_cboMeterType = AddList(this, u"cboMeterType"_s, QRect(kFieldLeft, kTop + 2 * kRowStep, 220, 26), true);
    m_cboElectricType = AddList(this, u"cboElectricType"_s, QRect(kFieldLeft, kTop + 3 * kRowStep, 220, 26), true);
    m_cboLoadOrGenerationType =
        AddList(this, u"cboLoadOrGenerationType"_s, QRect(kFieldLeft, kTop + 4 * kRowStep, 220, 26), true);

    // Kept as a member because applyTypeCode later looks up names in it by position.
    m_meterTypes = settings::ChoiceList(u"MeterType"_s).read();
    Fill(m_cboMeterType, m_meterTypes);
    on(m_cboMeterType, &QComboBox::currentTextChanged, u"cboMeterTypeChange"_s, [this] { meterTypeRule(); });
    on(m_cboElectricType, &QComboBox::currentTextChanged, u"cboElectricTypeChange"_s, [this] { electricTypeRule(); });
}

void TfrmMET::loadSettings()
{
    const QString& id = Environment.GatewayId;
    const int count = MeterCount(id);
    m_meters.clear();
    for (int n = 1; n <= count; ++n)
        m_meters << Meter{settings::MetId(id, n).read(), settings::MetDescription(id, n).read(),
                          settings::MetMeterType(id, n).read(), settings::MetElectricType(id, n).storedText(),
                          settings::MetLoadOrGenerationType(id, n).storedText()};
    SetMeterTabs(m_tabMet, count);
    // Zero means the controls stand for no meter, so keepShown copies nothing until showMeter
    // succeeds. With no meters, showMeter(1) returns at once and it stays zero.
    m_shown = 0;
    showMeter(1);
}

void TfrmMET::tabMetChange(int index)
{
    // m_shown still names the tab being left, so its edits are stored before the controls are
    // refilled. Tab index 0 is meter 1.
    keepShown();
    showMeter(index + 1);
}

void TfrmMET::keepShown()
{
    if (m_shown < 1)
        return;
    Meter& meter = m_meters[m_shown - 1];
    meter.id = m_edtMetID->text();
    meter.description = m_edtMetDescription->text();
    meter.meterType = m_cboMeterType->currentText();
    meter.electricType = m_cboElectricType->currentText();
    meter.loadType = m_cboLoadOrGenerationType->currentText();
}

// Goes down the chain from the meter type, because each rule refills the list below it and selects
// its first entry. Setting the load type any earlier would lose it to the refill. A type without a
// value is skipped and so keeps that first entry.
void TfrmMET::showMeter(int n)
{
    if (n < 1 || n > m_meters.size())
        return;
    m_shown = n;
    const Meter& meter = m_meters[n - 1];
    m_edtMetID->setText(meter.id);
    m_edtMetDescription->setText(meter.description);
    ShowText(m_cboMeterType, meter.meterType);
    meterTypeRule();
    if (meter.electricType) {
        ShowText(m_cboElectricType, *meter.electricType);
        electricTypeRule();
    }
    if (meter.loadType)
        ShowText(m_cboLoadOrGenerationType, *meter.loadType);
}

// A meter type with no list of its own has no further kinds, so both dependent lists and their
// labels are hidden. Their old contents stay in place.
void TfrmMET::meterTypeRule()
{
    const QStringList electricTypes = ListAfter(m_cboMeterType->currentText());
    const bool shown = !electricTypes.isEmpty();
    for (QWidget* control :
         {static_cast<QWidget*>(m_cboElectricType), static_cast<QWidget*>(m_lblElectricType),
          static_cast<QWidget*>(m_cboLoadOrGenerationType), static_cast<QWidget*>(m_lblLoadOrGenerationType)})
        control->setHidden(!shown);
    if (!shown)
        return;
    Fill(m_cboElectricType, electricTypes);
    electricTypeRule();
}

void TfrmMET::electricTypeRule()
{
    // One key serves twice: it names the caption of the load or generation label and the choice
    // list below it. "Load Type" is the caption to fall back on.
    const QString key = m_cboElectricType->currentText().trimmed() + u"Type"_s;
    m_lblLoadOrGenerationType->setText(ReadResourceText(kSection, key, u"Load Type"_s));
    Fill(m_cboLoadOrGenerationType, settings::ChoiceList(key).read());
}

std::optional<QString> TfrmMET::typeCode() const
{
    const auto shown = [](const QComboBox* list) -> std::optional<QString> {
        return list->isHidden() ? std::nullopt : std::optional<QString>(list->currentText());
    };
    if (PositionIn(m_cboMeterType) < 0)
        return std::nullopt;
    return TypeCodeOf(m_meterTypes, m_cboMeterType->currentText(), shown(m_cboElectricType),
                      shown(m_cboLoadOrGenerationType));
}

QList<DeviceField> TfrmMET::fields()
{
    const QString& id = Environment.GatewayId;
    const int n = m_shown;
    // A name outside its list has no code: the gateway would get the wrong kind, and
    // the collection would count the meter with the default sign.
    const auto inItsList = [](QComboBox* list) {
        return [list]() -> std::optional<QString> {
            if (list->isHidden() || PositionIn(list) >= 0)
                return std::nullopt;
            return u"'%1' is not in its list"_s.arg(list->currentText());
        };
    };
    const auto list = [&](QComboBox* control, const QString& label, const Setting<QString>& setting) {
        return PlainField(captionOf(label), control)
            .stores([control, setting](FormSave& write) { write.set(setting, control->currentText()); })
            .refuses(inItsList(control));
    };
    return {
        TextField(m_edtMetID, captionOf(u"lblMetID"_s))
            .stores(
                [this, setting = settings::MetId(id, n)](FormSave& write) { write.set(setting, m_edtMetID->text()); })
            .asks(u"GETTXHNUMBER%1"_s.arg(n))
            .fills([this, n](const Message& reply) {
                keepShown();
                m_meters[n - 1].id = TrimBlanksAndControls(ReplyText(reply));
                changed(n);
            })
            .sets(u"SETTXHNUMBER%1"_s.arg(n)),
        TextField(m_edtMetDescription, captionOf(u"lblMetDescription"_s))
            .stores([this, setting = settings::MetDescription(id, n)](FormSave& write) {
                write.set(setting, m_edtMetDescription->text());
            }),
        list(m_cboMeterType, u"lblMeterType"_s, settings::MetMeterType(id, n))
            .asks(u"GETTXHTYPE%1"_s.arg(n))
            .fills([this, n](const Message& reply) {
                keepShown();
                applyTypeCode(n, TrimBlanksAndControls(ReplyText(reply)));
                changed(n);
            })
            .sets(u"SETTXHTYPE%1"_s.arg(n))
            .sends([this] { return QStringList{typeCode().value_or(QString())}; }),
        list(m_cboElectricType, u"lblElectricType"_s, settings::MetElectricType(id, n)),
        list(m_cboLoadOrGenerationType, u"lblLoadOrGenerationType"_s, settings::MetLoadOrGenerationType(id, n)),
    };
}

void TfrmMET::changed(int n)
{
    if (n == m_shown)
        showMeter(n);
}

void TfrmMET::applyTypeCode(int n, const QString& code)
{
    Meter& meter = m_meters[n - 1];
    // The gateway knows the code alone: a kind of the same code (Hydro as much as
    // Wind) keeps the names it has.
    if (TypeCodeOf(m_meterTypes, meter.meterType, meter.electricType, meter.loadType) == code)
        return;
    const auto at = [](const QStringList& list, qsizetype i) -> std::optional<QString> {
        return i < list.size() ? std::optional<QString>(list[i]) : std::nullopt;
    };
    std::optional<QString> meterType;
    std::optional<QString> electricType;
    std::optional<QString> loadType;
    if (code == u"0" || code == u"1" || code == u"2") {
        meterType = at(m_meterTypes, 0);
        if (meterType)
            electricType = at(ListAfter(*meterType), code == u"0" ? 0 : 1);
        if (electricType)
            loadType = at(ListAfter(*electricType), code == u"2" ? 1 : 0);
        if (!loadType)
            meterType.reset();
    } else if (code == u"3" || code == u"4") {
        meterType = at(m_meterTypes, code == u"3" ? 1 : 2);
    } else {
        return; // not a code: nothing changes
    }
    if (!meterType) {
        WriteExceptionLog(u"TfrmMET: the type code %1 of meter %2 has no entry in the choice lists"_s.arg(code).arg(n));
        return;
    }
    meter.meterType = *meterType;
    if (electricType) {
        meter.electricType = electricType;
        meter.loadType = loadType;
    }
}

} // namespace korvex
