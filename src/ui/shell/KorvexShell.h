#pragma once
#include "core/collect/CollectionEngine.h"
#include "core/collect/TcpFrameSender.h"
#include "core/link/connection/TcpCommunication.h"
#include "ui/shell/Navigation.h"
#include <QWidget>
#include <memory>
#include <vector>

namespace korvex {

class TfrmMain;

// The application object: the gateway connection, the collection engine and every
// screen, created once in the fixed start-up order, the main screen first, and kept
// until the end.
class KorvexShell {
public:
    KorvexShell();
    ~KorvexShell();
    KorvexShell(const KorvexShell&) = delete;
    KorvexShell& operator=(const KorvexShell&) = delete;

    TfrmMain& main() const { return *m_main; }
    TcpCommunication& link() { return m_link; }
    CollectionEngine& engine() { return m_engine; }
    // Shows the main screen, which becomes the active one.
    void showMain();

private:
    template <typename T, typename... Args>
    T* create(ScreenId id, Args&... args);

    TcpCommunication m_link;
    TcpFrameSender m_sender{m_link};
    CollectionEngine m_engine{m_sender};
    std::vector<std::unique_ptr<QWidget>> m_screens;
    TfrmMain* m_main = nullptr;
};

} // namespace korvex
