#include "core/common/ui_services.h"

#include <mutex>

namespace korvex {
namespace {

// Used before anything is installed: every question takes its safe answer
// (No, Cancel) so that nothing is done on a person's behalf.
class NullServices : public UiServices {
public:
    int MessageBox(std::u16string_view, int style, std::u16string_view, bool) override
    {
        switch (style & mb::ButtonMask) {
        case mb::YesNo: return mb::IdNo;
        case mb::YesNoCancel: return mb::IdCancel;
        default: return mb::IdOk;
        }
    }
    std::optional<std::u16string> AskPassword() override { return std::nullopt; }
    std::optional<ClockBlock> AskClock(const ClockBlock&) override { return std::nullopt; }
    void Progress(std::u16string_view, int, int) override {}
};

std::mutex g_mutex;
std::shared_ptr<UiServices> g_services;

}  // namespace

UiServices& Services()
{
    static NullServices fallback;
    std::lock_guard lock(g_mutex);
    return g_services ? *g_services : fallback;
}

std::shared_ptr<UiServices> SetServices(std::shared_ptr<UiServices> services)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_services, services);
    return services;
}

}  // namespace korvex
