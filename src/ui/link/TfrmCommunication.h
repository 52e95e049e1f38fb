#pragma once
#include "ui/screen/DeviceForm.h"

class QPlainTextEdit;
class QTableWidget;

namespace korvex {

// The communication status screen: whether the gateway's links to the web server and
// to each meter work, and its error codes; fetched from the gateway, kept in Network.ini.
class TfrmCommunication : public DeviceForm {
    Q_OBJECT
public:
    enum Column { DeviceColumn, StatusColumn };
    static constexpr int kRows = 10; // the gateway, the web server and up to eight meters

    TfrmCommunication(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

protected:
    QList<DeviceField> fields() override;
    void loadSettings() override;

private:
    QString statusText(const QString& reply) const;
    void setStatus(int row, const QString& text);
    // A row's status as it is kept: nothing while it is unknown.
    std::optional<QString> knownStatus(int row) const;
    // A status field of a row: kept under the key, filled from a reply that gives its text.
    DeviceField statusField(int row, const Setting<QString>& setting);

    QString m_statusNormal;
    QString m_statusError;
    QString m_statusUnknown;
    int m_meters = 0; // the meter rows shown
    QTableWidget* m_gridStatus = nullptr;
    QPlainTextEdit* m_memoErrorCode = nullptr;
};

} // namespace korvex
