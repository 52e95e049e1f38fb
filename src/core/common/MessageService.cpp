#include "core/common/MessageService.h"
#include <cstdio>

namespace korvex {

namespace {

// Without a window nobody can answer; a confirmation is therefore refused.
class StandardErrorMessages : public MessageService {
public:
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }
    bool confirm(const QString& text) override
    {
        std::fprintf(stderr, "%s [answered No]\n", text.toLocal8Bit().constData());
        return false;
    }
};

StandardErrorMessages g_default;
MessageService* g_service = &g_default;

} // namespace

void SetMessageService(MessageService* service)
{
    g_service = service ? service : &g_default;
}

void ShowMessage(const QString& text)
{
    g_service->showMessage(text);
}

bool Confirm(const QString& text)
{
    return g_service->confirm(text);
}

} // namespace korvex
