#include "ui/link/TfrmCommunication.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"CommunicationStatus"_s;

enum Row { GatewayRow, WebServerRow, FirstMeterRow };

constexpr int kColumnWidth = 142;

} // namespace

TfrmCommunication::TfrmCommunication(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::Communication, context, link, Upload | Save, parent),
      m_statusNormal(settings::NormalStatusText()),
      m_statusError(ReadResourceText(kSection, u"StatusError"_s, u"Error"_s)),
      m_statusUnknown(ReadResourceText(kSection, u"StatusUnknown"_s, u"unknown"_s))
{
    auto* panel = new QWidget(this);
    panel->setObjectName(u"pnlCommunicationResult"_s);
    panel->setGeometry(150, 110, 700, 380);
    AddLabel(panel, kSection, {u"lblDevice", u"Device", u"Device"}, QRect(0, 0, kColumnWidth, 26));
    AddLabel(panel, kSection, {u"lblStatus", u"Status", u"Status"}, QRect(kColumnWidth, 0, kColumnWidth, 26));
    AddLabel(panel, kSection, {u"lblErrorCodeList", u"ErrorCodeList", u"Error Code List"}, QRect(400, 0, 280, 26));

    // Shown, not edited: what the gateway said, or what was saved of it.
    m_gridStatus = new QTableWidget(kRows, 2, panel);
    m_gridStatus->setObjectName(u"gridStatus"_s);
    m_gridStatus->setGeometry(0, 32, 2 * kColumnWidth + 4, kRows * 26 + 4);
    m_gridStatus->horizontalHeader()->hide();
    m_gridStatus->verticalHeader()->hide();
    m_gridStatus->verticalHeader()->setDefaultSectionSize(26);
    m_gridStatus->setColumnWidth(DeviceColumn, kColumnWidth);
    m_gridStatus->setColumnWidth(StatusColumn, kColumnWidth);
    m_gridStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridStatus->setSelectionMode(QAbstractItemView::NoSelection);
    m_gridStatus->setFocusPolicy(Qt::NoFocus);
    m_memoErrorCode = new QPlainTextEdit(panel);
    m_memoErrorCode->setObjectName(u"memoErrorCode"_s);
    m_memoErrorCode->setGeometry(400, 32, 280, kRows * 26 + 4);
    m_memoErrorCode->setReadOnly(true);
}

void TfrmCommunication::setStatus(int row, const QString& text)
{
    m_gridStatus->setItem(row, StatusColumn, new QTableWidgetItem(text));
}

std::optional<QString> TfrmCommunication::knownStatus(int row) const
{
    const QTableWidgetItem* item = m_gridStatus->item(row, StatusColumn);
    if (!item || item->text().isEmpty() || item->text() == m_statusUnknown)
        return std::nullopt;
    return item->text();
}

void TfrmCommunication::loadSettings()
{
    m_gridStatus->clearContents();
    m_memoErrorCode->clear();
    m_meters = 0;
    const QString& id = Environment.GatewayId;
    if (id.isEmpty())
        return;
    m_meters = MeterCount(id);
    m_gridStatus->setItem(GatewayRow, DeviceColumn, new QTableWidgetItem(u"Gateway"_s + id));
    m_gridStatus->setItem(WebServerRow, DeviceColumn, new QTableWidgetItem(u"Web server"_s));
    for (int n = 1; n <= m_meters; ++n)
        m_gridStatus->setItem(WebServerRow + n, DeviceColumn,
                              new QTableWidgetItem(settings::MetDescription(id, n).read()));
    loadFields(fields());
}

DeviceField TfrmCommunication::statusField(int row, const Setting<QString>& setting)
{
    // Unknown until a status came: none is made up, and none is kept.
    return PlainField(m_gridStatus->item(row, DeviceColumn)->text())
        .loads([this, row, setting] {
            const QString stored = setting.read();
            setStatus(row, stored.isEmpty() ? m_statusUnknown : stored);
        })
        .stores([this, row, setting](FormSave& write) {
            if (const std::optional<QString> status = knownStatus(row))
                write.set(setting, *status);
        });
}

QList<DeviceField> TfrmCommunication::fields()
{
    const QString& id = Environment.GatewayId;
    if (id.isEmpty())
        return {};
    // A gateway that answers is reached: its own row is normal then.
    const auto reached = [this] { setStatus(GatewayRow, m_statusNormal); };
    QList<DeviceField> table{
        statusField(GatewayRow, settings::GatewayStatus(id)),
        statusField(WebServerRow, settings::WebServerStatus(id))
            .asks(u"GETWEBCOMM"_s)
            .fills([this, reached](const Message& reply) {
                reached();
                setStatus(WebServerRow, statusText(ReplyText(reply)));
            }),
    };
    for (int n = 1; n <= m_meters; ++n)
        table.append(statusField(WebServerRow + n, settings::MetStatus(id, n))
                         .asks(u"GETCOMMTXH%1"_s.arg(n))
                         .fills([this, reached, n](const Message& reply) {
                             // "n:status"
                             reached();
                             setStatus(WebServerRow + n, statusText(ReplyText(reply).section(u':', 1)));
                         }));
    table.append(
        PlainField(captionOf(u"lblErrorCodeList"_s))
            .loads([this, id] { m_memoErrorCode->setPlainText(settings::ErrorCodeList(id).read().join(u'\n')); })
            .stores([this, id](FormSave& write) {
                write.set(settings::ErrorCodeList(id), m_memoErrorCode->toPlainText().split(u'\n', Qt::SkipEmptyParts));
            })
            .asks(u"GETERRORCODE"_s)
            .fills([this, reached](const Message& reply) {
                // The first line is the gateway's own (a count); the codes follow.
                reached();
                QStringList lines = TrimBlanksAndControls(ReplyText(reply)).split(u"\r\n"_s);
                lines.removeFirst();
                m_memoErrorCode->setPlainText(lines.join(u'\n'));
            }));
    return table;
}

QString TfrmCommunication::statusText(const QString& reply) const
{
    return TrimBlanksAndControls(reply) == u"0" ? m_statusNormal : m_statusError;
}

} // namespace korvex
