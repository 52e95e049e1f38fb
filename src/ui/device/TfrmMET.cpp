/*
 * Edits a gateway's meters one tab at a time through a single set of controls. loadSettings fills
 * m_meters from the stored settings, and m_shown tells which entry the controls stand for, so
 * keepShown has to run before showMeter puts other values in them. The choice lists form a chain:
 * the meter type selects the electric types, and the electric type selects the load types.
 * typeCode turns the chosen list positions into the gateway's code for a download, and
 * applyTypeCode turns the code in an upload reply back into names.
 */
#include "ui/device/TfrmMET.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "ui/device/MeterTabs.h"
#include "ui/kit/FieldChecks.h"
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

enum Kind { NumberKind, TypeKind };
// Upload marks: the reply kind of one meter.
int Mark(Kind kind, int meter)
{
    // Doubling the number leaves room for both kinds, so no two meters share a mark: meter 1 gives
    // 2 and 3, meter 2 gives 4 and 5.
    return 2 * meter + kind;
}

constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 330;
constexpr int kTop = 160;
constexpr int kRowStep = 42;

// The choice list of Network.ini [const] that follows a chosen name.
QStringList ListAfter(const QString& name)
{
    return settings::ChoiceList(name.trimmed() + u"Type"_s).read();
}

int PositionIn(const QComboBox* list)
{
    // MatchFixedString compares the whole text but ignores case, so a name that differs from its
    // entry only in case still has a position. A text outside the list gives -1.
    return list->findText(list->currentText(), Qt::MatchFixedString);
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
    const int meterType = PositionIn(m_cboMeterType);
    if (meterType < 0)
        return std::nullopt;
    // Position 1 of the meter types gives "3" and a later one "4". Only position 0 goes on to the
    // other two lists.
    if (meterType >= 1)
        return QString::number(meterType == 1 ? 3 : 4);
    const int electricType = PositionIn(m_cboElectricType);
    const int loadType = PositionIn(m_cboLoadOrGenerationType);
    // The first electric type is "0" whatever the load list shows, so a load type is required only
    // for the later ones. There the first load type gives "1" and another gives "2".
    if (electricType < 0 || (electricType > 0 && loadType < 0))
        return std::nullopt;
    if (electricType == 0)
        return u"0"_s;
    return loadType == 0 ? u"1"_s : u"2"_s;
}

bool TfrmMET::typesValid()
{
    // A name outside its list has no code: the gateway would get the wrong kind, and
    // the collection would count the meter with the default sign.
    FieldChecks checks(context().messages);
    std::vector<QComboBox*> shown{m_cboMeterType};
    // isHidden reports only what meterTypeRule set on the control itself. isVisible would also be
    // false while the whole screen is not on display, and the check would then skip these lists.
    if (!m_cboElectricType->isHidden())
        shown.insert(shown.end(), {m_cboElectricType, m_cboLoadOrGenerationType});
    for (QComboBox* list : shown)
        checks.check(
            list, [list] { return PositionIn(list) >= 0; }, MessageTips.AccountInputIsIllegal);
    return checks.passed();
}

void TfrmMET::save()
{
    if (!typesValid())
        return;
    // Brings the shown meter's entry in line with what is being stored. Edits kept for other tabs
    // are not written; they wait in m_meters until their own tab is saved.
    keepShown();
    const QString& id = Environment.GatewayId;
    const int n = m_shown;
    FormSave()
        .set(settings::MetId(id, n), m_edtMetID->text())
        .set(settings::MetDescription(id, n), m_edtMetDescription->text())
        .set(settings::MetMeterType(id, n), m_cboMeterType->currentText())
        .set(settings::MetElectricType(id, n), m_cboElectricType->currentText())
        .set(settings::MetLoadOrGenerationType(id, n), m_cboLoadOrGenerationType->currentText())
        .save();
}

void TfrmMET::uploadSettings()
{
    // The meter number goes into both the keys and the marks, so changing tabs during the wait
    // does not affect which replies are expected.
    const int n = m_shown;
    upload({{u"GETTXHNUMBER%1"_s.arg(n), Mark(NumberKind, n)}, {u"GETTXHTYPE%1"_s.arg(n), Mark(TypeKind, n)}});
}

void TfrmMET::downloadSettings()
{
    const QString meterId = m_edtMetID->text().trimmed();
    FieldChecks checks(context().messages);
    // The trimmed id is both checked and sent, so the check covers exactly what goes into the
    // frame.
    CheckFrameValue(checks, m_edtMetID, meterId);
    if (!checks.passed() || !typesValid())
        return;
    const int n = m_shown;
    download({{u"SETTXHNUMBER%1"_s.arg(n), {meterId}}, {u"SETTXHTYPE%1"_s.arg(n), {*typeCode()}}});
}

bool TfrmMET::onReply(const Message& message)
{
    if (message.id != WM_REPLY_TXHNUMBER && message.id != WM_REPLY_TXHTYPE)
        return false;
    // The reply itself carries the meter number, which need not be the tab on display.
    const int n = int(message.wParam);
    if (n < 1 || n > m_meters.size())
        return true; // a meter this gateway does not have here
    const QString text = TrimBlanksAndControls(ReplyText(message));
    // Unsaved edits go into m_meters before the reply does. Otherwise showMeter below would wipe
    // them out, and keeping them after the reply was stored would overwrite the new value.
    keepShown();
    if (message.id == WM_REPLY_TXHNUMBER) {
        m_meters[n - 1].id = text;
        replied(Mark(NumberKind, n));
    } else {
        applyTypeCode(n, text);
        replied(Mark(TypeKind, n));
    }
    if (n == m_shown)
        showMeter(n);
    return true;
}

// Walks the lists by position, the reverse of typeCode. Code "2" takes the first meter type, the
// second entry of its electric list and the second entry of that one's load list. Codes "3" and
// "4" take the second and third meter type and leave the other two types as they were.
void TfrmMET::applyTypeCode(int n, const QString& code)
{
    Meter& meter = m_meters[n - 1];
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
        // A gap anywhere in the chain drops the whole result, so a meter does not end up with a
        // new meter type beside old dependent types.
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
