#include "core/link/link_modes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <list>
#include <mutex>
#include <thread>

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/common/text_conv.h"
#include "core/common/ui_services.h"
#include "core/link/link_messages.h"
#include "core/link/link_port.h"
#include "core/link/package.h"
#include "core/link/package_builders.h"
#include "core/plcconfig/config_table.h"
#include "core/project/project_data.h"
#include "core/project/ui_notify.h"
#include "core/settings/link_settings.h"

namespace korvex {
namespace {

constexpr size_t kConfigBytes = 128;

// The failure to open the port. Called while holding PortLock: once it is
// released, another thread's open may rewrite the port's error.
std::u16string OpenFailure(const MessageText& which)
{
    std::u16string text = Text(which) + Text(msg::LineBreak) + Text(msg::Reason) + Text(msg::OpenCommPortFailed);
    // Which device, and why: the written text alone leaves a user guessing.
    if (!Port().OpenError().empty())
        text += u" (" + FromUtf8(Port().OpenError()) + u")";
    return text;
}

// Opens the port with the link settings unless it is open already.
bool EnsurePortOpen()
{
    if (!Port().IsOpen())
        Port().Open(PortParamsFrom(Settings()));
    Link().portOpen = Port().IsOpen();
    return Port().IsOpen();
}

void ClosePort()
{
    Port().Close();
    Link().portOpen = false;
}

struct LinkThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct LinkThreads {
    std::mutex mutex;
    std::condition_variable changed;
    std::list<LinkThread> threads;
    int running = 0;
};

LinkThreads& Threads()
{
    // Never destroyed: a ticker still finishing its last sleep when the
    // process ends must not meet a destroyed list of joinable threads.
    static LinkThreads* t = new LinkThreads;
    return *t;
}

}  // namespace

void EnterCommand()
{
    {
        std::lock_guard lock(StateLock());
        if (Link().commandActive)
            throw ErrorText(Text(msg::SwitchEnterCommand));
        Link().commandActive = true;
    }
    PortLock().lock();
    if (!EnsurePortOpen()) {
        const std::u16string failure = OpenFailure(msg::SwitchEnterCommand);
        PortLock().unlock();
        std::lock_guard lock(StateLock());
        Link().commandActive = false;
        throw ErrorText(failure);
    }
}

// Leaving a mode: the flag goes and the port closes when the other mode is
// not active, in one step under the state lock while the port lock is still
// held. Deciding apart from clearing would let command and online mode,
// leaving together, each leave the close to the other and keep the port open.
void ExitCommand()
{
    bool wasActive;
    {
        std::lock_guard lock(StateLock());
        if (!Link().onlineActive)
            ClosePort();
        wasActive = Link().commandActive;
        Link().commandActive = false;
    }
    PortLock().unlock();
    if (!wasActive)
        throw ErrorText(Text(msg::SwitchExitCommand));
}

void EnterOnline()
{
    {
        std::lock_guard lock(StateLock());
        if (Link().onlineActive)
            throw ErrorText(Text(msg::SwitchEnterOnline));
        // A stop asked of an earlier connection must not end this one.
        Link().stopOnlineRequest = false;
        Link().onlineActive = true;
    }
    PortLock().lock();
    if (!EnsurePortOpen()) {
        const std::u16string failure = OpenFailure(msg::SwitchEnterOnline);
        PortLock().unlock();
        std::lock_guard lock(StateLock());
        Link().onlineActive = false;
        throw ErrorText(failure);
    }
    UiNotify(NotifyCode::OnlineEntered);
}

void ExitOnline()
{
    bool wasActive;
    {
        std::lock_guard lock(StateLock());
        if (!Link().commandActive)
            ClosePort();
        wasActive = Link().onlineActive;
        Link().onlineActive = false;
    }
    PortLock().unlock();
    if (!wasActive)
        throw ErrorText(Text(msg::SwitchExitOnline));
    UiNotify(NotifyCode::OnlineLeft);
}

std::vector<uint16_t> PasswordWords(std::string_view typed)
{
    auto w = PasswordWordsFromBytes(EncodePasswordBytes(typed));
    return {w.begin(), w.end()};
}

std::vector<uint8_t> LogIn()
{
    // A confirmed prompt sends the password typed, the empty one included
    // (eight 0xFF bytes); a cancelled one sends none.
    std::string bytes;
    std::vector<uint16_t> entered;
    if (auto answer = Services().AskPassword()) {
        // 8-bit characters as the PLC takes them.
        std::string typed;
        if (!TryToCp936(*answer, typed)) {
            typed.clear();
            for (char16_t c : *answer)
                typed.push_back(static_cast<char>(c & 0xFF));
        }
        bytes = EncodePasswordBytes(typed);
        entered = PasswordWords(typed);
    }
    if (!entered.empty()) {
        std::lock_guard lock(DataLock());
        for (int i = 0; i < cfg::PasswordWords; ++i)
            Project().configTable[cfg::Password + i] = entered[i];
    }

    std::vector<uint8_t> table(bytes.begin(), bytes.end());
    pkg::ReadConfigTable(table, pkg::CommandDelay());
    // Nothing of a short table can be trusted, the password least of all.
    if (table.size() < kConfigBytes)
        throw ErrorText(Text(msg::PackageLengthError));
    table.resize(kConfigBytes);

    std::vector<uint16_t> stored;
    for (int i = 0; i < cfg::PasswordWords; ++i)
        stored.push_back(WordAt(table, cfg::Password + i));
    const bool accepted = stored == PasswordWords(DefaultPlcPassword()) ||
                          stored == PasswordWords(FactoryPlcPassword()) || stored == entered;
    if (!accepted)
        throw ErrorText(Text(msg::PasswordError));
    return table;
}

void ReportLine(std::u16string_view text) { UiNotify(NotifyCode::OutputLine, text); }

void ReportLine(const MessageText& text) { ReportLine(Text(text)); }

void ReportFailure(std::u16string_view text)
{
    if (text.empty())
        return;
    UiNotify(NotifyCode::OutputLine, text);
    Services().MessageBox(text, mb::Ok | mb::IconInformation);
}

std::u16string ComposeFailure(const MessageText& failure, const ErrorText& error)
{
    if (error.silent())
        return {};
    return Text(failure) + Text(msg::LineBreak) + Text(msg::Reason) + error.text();
}

void ShowProgress(const MessageText& text, int overall, int step) { Services().Progress(Text(text), overall, step); }

void HideProgress() { Services().Progress(u"", 100, 100); }

void StartLinkThread(std::function<void()> work)
{
    LinkThreads& t = Threads();
    std::lock_guard lock(t.mutex);
    // Threads that have finished their work are joined here, so the list stays short.
    for (auto it = t.threads.begin(); it != t.threads.end();) {
        if (*it->done) {
            it->thread.join();
            it = t.threads.erase(it);
        } else {
            ++it;
        }
    }
    ++t.running;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), done] {
        // No exception leaves a link thread.
        try {
            work();
        } catch (const ErrorText& e) {
            ReportFailure(e.text());
        } catch (...) {
        }
        LinkThreads& t = Threads();
        std::lock_guard lock(t.mutex);
        --t.running;
        *done = true;
        t.changed.notify_all();
    });
    t.threads.push_back({std::move(thread), std::move(done)});
}

void JoinLinkThreads()
{
    LinkThreads& t = Threads();
    std::unique_lock lock(t.mutex);
    t.changed.wait(lock, [&] { return t.running == 0; });
    std::list<LinkThread> finished;
    finished.swap(t.threads);
    lock.unlock();
    for (auto& th : finished)
        th.thread.join();
}

int RunningLinkThreads()
{
    LinkThreads& t = Threads();
    std::lock_guard lock(t.mutex);
    return static_cast<int>(t.running);
}

bool LinkAllows(LinkCondition condition)
{
    std::lock_guard lock(StateLock());
    const LinkFlags& f = Link();
    if (f.commandActive)
        return false;
    switch (condition) {
    case LinkCondition::Idle: return !f.onlineActive;
    case LinkCondition::Online: return f.onlineActive;
    case LinkCondition::OnlineStopped: return f.onlineActive && !f.plcRunning;
    case LinkCondition::OnlineRunning: return f.onlineActive && f.plcRunning;
    }
    return false;
}

bool StartCommandWorker(LinkCondition condition, std::function<void()> worker)
{
    if (!LinkAllows(condition))
        return false;
    StartLinkThread(std::move(worker));
    return true;
}

}  // namespace korvex
