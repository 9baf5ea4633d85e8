#pragma once
// Shared fixtures for the core tests: a scratch folder that stands in for the
// executable's folder, scripted answers for the UiServices and a recorder for
// UiNotify.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "core/common/question.h"
#include "core/common/ui_services.h"
#include "core/project/ui_notify.h"

namespace korvex::test {

// A fresh folder, removed again at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

struct ShownBox {
    std::u16string text;
    int style = 0;
    std::u16string caption;
    ButtonWords words;  // a question's button words; empty for a plain box
};

// Records what the core shows and answers from a script.
class ScriptedServices : public UiServices, public WordedQuestions {
public:
    std::vector<ShownBox> boxes;
    std::deque<int> answers;  // next message-box answers; empty: OK / Yes
    std::deque<std::optional<std::u16string>> passwords;
    std::vector<std::tuple<std::u16string, int, int>> progress;

    int MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool owned) override;
    int Ask(std::u16string_view text, int style, const ButtonWords& words) override;
    std::optional<std::u16string> AskPassword() override;
    std::optional<ClockBlock> AskClock(const ClockBlock& current) override;
    void Progress(std::u16string_view text, int overall, int step) override;
};

// Installs ScriptedServices for the lifetime of the object.
class ServicesScope {
public:
    ServicesScope();
    ~ServicesScope();
    ScriptedServices& operator*() { return *services_; }
    ScriptedServices* operator->() { return services_.get(); }

private:
    std::shared_ptr<ScriptedServices> services_;
    std::shared_ptr<UiServices> previous_;
};

struct Notification {
    NotifyCode code;
    bool isText;
    int64_t number;
    std::u16string text;
};

// Records every UiNotify for the lifetime of the object.
class NotifyRecorder {
public:
    NotifyRecorder();
    ~NotifyRecorder();
    std::vector<Notification> seen;
    std::vector<std::u16string> OutputLines() const;  // the texts of OutputLine

private:
    UiNotifySink previous_;
};

// Another thread holding DataLock, as a worker replacing tables does, for
// the lifetime of the object.
class DataHeldElsewhere {
public:
    DataHeldElsewhere();
    ~DataHeldElsewhere();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    bool release_ = false;
    std::thread worker_;
};

// The text of the ErrorText that `f` throws, or "(no error)".
std::u16string ErrorOf(const std::function<void()>& f);

// The text of a module catalogue (Module.ini) with one group of one module.
std::u16string OneModuleCatalogue(int id, std::u16string_view name, std::u16string_view io);

// The folder where the build copied Config.Enu and Config.Chs.
std::string BuiltDataDir();

}  // namespace korvex::test
