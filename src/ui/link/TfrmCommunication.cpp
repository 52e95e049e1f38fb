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

// Upload marks: the web server, each meter by its number, the error codes.
constexpr int kWebServerMark = 0;
constexpr int kErrorCodeMark = 100;

enum Row { GatewayRow, WebServerRow, FirstMeterRow };

constexpr int kColumnWidth = 142;

} // namespace

TfrmCommunication::TfrmCommunication(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::Communication, context, link, Upload | Save, parent),
      m_statusNormal(settings::NormalStatusText()),
      m_statusError(ReadResourceText(kSection, u"StatusError"_s, u"Error"_s))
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
    setStatus(GatewayRow, settings::GatewayStatus(id).read());
    m_gridStatus->setItem(WebServerRow, DeviceColumn, new QTableWidgetItem(u"Web server"_s));
    setStatus(WebServerRow, settings::WebServerStatus(id).read());
    for (int n = 1; n <= m_meters; ++n) {
        m_gridStatus->setItem(WebServerRow + n, DeviceColumn,
                              new QTableWidgetItem(settings::MetDescription(id, n).read()));
        setStatus(WebServerRow + n, settings::MetStatus(id, n).read());
    }
    m_memoErrorCode->setPlainText(settings::ErrorCodeList(id).read().join(u'\n'));
}

void TfrmCommunication::save()
{
    const QString& id = Environment.GatewayId;
    const auto status = [this](int row) {
        const QTableWidgetItem* item = m_gridStatus->item(row, StatusColumn);
        return item ? item->text() : QString();
    };
    FormSave write;
    write.set(settings::GatewayStatus(id), status(GatewayRow)).set(settings::WebServerStatus(id), status(WebServerRow));
    for (int n = 1; n <= m_meters; ++n)
        write.set(settings::MetStatus(id, n), status(WebServerRow + n));
    write.set(settings::ErrorCodeList(id), m_memoErrorCode->toPlainText().split(u'\n', Qt::SkipEmptyParts)).save();
}

void TfrmCommunication::uploadSettings()
{
    QList<Request> requests{{u"GETWEBCOMM"_s, kWebServerMark}};
    for (int n = 1; n <= m_meters; ++n)
        requests.append({u"GETCOMMTXH%1"_s.arg(n), n});
    requests.append({u"GETERRORCODE"_s, kErrorCodeMark});
    upload(requests);
}

QString TfrmCommunication::statusText(const QString& reply) const
{
    return TrimBlanksAndControls(reply) == u"0" ? m_statusNormal : m_statusError;
}

bool TfrmCommunication::onReply(const Message& message)
{
    switch (message.id) {
    case WM_REPLY_WEBCOMM:
        setStatus(WebServerRow, statusText(ReplyText(message)));
        replied(kWebServerMark);
        return true;
    case WM_REPLY_COMMTXH: {
        // "n:status"
        const QString text = ReplyText(message);
        const qsizetype colon = text.indexOf(u':');
        bool numbered = false;
        const int n = text.left(colon).toInt(&numbered);
        if (colon < 0 || !numbered || n < 1 || n > m_meters)
            return true; // a meter this gateway does not have here
        setStatus(WebServerRow + n, statusText(text.mid(colon + 1)));
        replied(n);
        return true;
    }
    case WM_REPLY_ERRORCODE: {
        // The first line is the gateway's own (a count); the codes follow.
        QStringList lines = TrimBlanksAndControls(ReplyText(message)).split(u"\r\n"_s);
        lines.removeFirst();
        m_memoErrorCode->setPlainText(lines.join(u'\n'));
        replied(kErrorCodeMark);
        return true;
    }
    case WM_REPLY_GATEWAYSTATUS:
        return true; // not shown
    default:
        return false;
    }
}

} // namespace korvex
