#pragma once
#include "core/link/Messages.h"
#include <QDialog>

namespace korvex {

// The About box: the only window with a dialog frame. It opens centred over the
// current screen and leaves that screen visible.
class TfrmAbout : public QDialog, public MessageReceiver {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    bool handleMessage(const Message& message) override;
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<QWidget> m_opener;
};

} // namespace korvex
