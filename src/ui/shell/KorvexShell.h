#pragma once
#include "core/collect/CollectionEngine.h"
#include "core/collect/InstanceLock.h"
#include "core/collect/TcpFrameSender.h"
#include "core/common/Clock.h"
#include "core/link/connection/TcpCommunication.h"
#include "ui/kit/Dialogs.h"
#include "ui/screen/ScreenContext.h"
#include <memory>

namespace korvex {

class KorvexWindow;
class MessageService;
class TfrmMain;

// The application object: the gateway connection, the collection engine and the
// program window with every screen, the main screen made at the start and every other
// one when first shown or asked for, each given the same context, and kept until the end. It takes
// the folder's collection lock; while korvex-collect holds that, the window views
// what the collector stores and collects nothing itself.
class KorvexShell {
public:
    explicit KorvexShell(MessageService& messages, std::function<QDateTime()> clock = Now);
    ~KorvexShell();
    KorvexShell(const KorvexShell&) = delete;
    KorvexShell& operator=(const KorvexShell&) = delete;

    KorvexWindow& window() const { return *m_window; }
    TfrmMain& main() const { return *m_main; }
    TcpCommunication& link() { return m_link; }
    CollectionEngine& engine() { return m_engine; }
    // True when the window collects; false beside korvex-collect.
    bool collects() const { return m_collectionLock.isLocked(); }
    // Shows the window with the main screen.
    void showMain();

private:
    SingleInstanceLock m_collectionLock; // released after the window is gone
    TcpCommunication m_link;
    TcpFrameSender m_sender{m_link};
    CollectionEngine m_engine{m_sender};
    DialogTextPrompt m_prompt;
    DialogColorChooser m_colors;
    std::unique_ptr<KorvexWindow> m_window;
    ScreenContext m_context;
    TfrmMain* m_main = nullptr;
};

} // namespace korvex
