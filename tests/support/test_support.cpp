/*
 * Implements the shared test fixtures. ScratchDir makes a temporary folder whose name joins the
 * process id and a random number, and removes it with everything in it on destruction.
 * ScriptedServices records every box, password request and progress call, and answers from its
 * queues. ServicesScope and NotifyRecorder each install a global hook and put back the one they
 * replaced, so nested instances must end in reverse order. DataHeldElsewhere keeps DataLock held
 * by a second thread from the end of its constructor until its destructor.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

#include "core/common/error_text.h"
#include "core/common/paths.h"
#include "core/project/project_data.h"

namespace korvex::test {

ScratchDir::ScratchDir()
{
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("korvex-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& relative, const std::string& bytes) const
{
    auto p = path_ / relative;
    // Parent folders are made first, so a relative path such as "a/b.ini" can be written into an
    // empty scratch folder.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ScratchDir::Read(const std::string& relative) const
{
    std::ifstream in(path_ / relative, std::ios::binary);
    // A missing file reads as an empty string, because the unopened stream yields no characters.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int ScriptedServices::MessageBox(std::u16string_view text, int style, std::u16string_view caption, bool)
{
    // The box is recorded before it is answered, with empty words; Ask fills the words in
    // afterwards.
    boxes.push_back({std::u16string(text), style, std::u16string(caption), {}});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no scripted answer left, a box whose buttons are just OK gets IdOk, and any other
    // button set gets IdYes.
    int buttons = style & mb::ButtonMask;
    return buttons == mb::Ok ? mb::IdOk : mb::IdYes;
}

int ScriptedServices::Ask(std::u16string_view text, int style, const ButtonWords& words)
{
    // Going through MessageBox makes questions share the answer queue and the record with plain
    // boxes.
    const int answer = MessageBox(text, style, {}, true);
    boxes.back().words = words;
    return answer;
}

std::optional<std::u16string> ScriptedServices::AskPassword()
{
    // An empty queue answers nullopt.
    if (passwords.empty())
        return std::nullopt;
    auto p = passwords.front();
    passwords.pop_front();
    return p;
}

std::optional<ClockBlock> ScriptedServices::AskClock(const ClockBlock& current) { return current; }

void ScriptedServices::Progress(std::u16string_view text, int overall, int step)
{
    progress.emplace_back(std::u16string(text), overall, step);
}

ServicesScope::ServicesScope() : services_(std::make_shared<ScriptedServices>())
{
    previous_ = SetServices(services_);
}

ServicesScope::~ServicesScope() { SetServices(previous_); }

NotifyRecorder::NotifyRecorder()
{
    previous_ = SetUiNotifySink([this](NotifyCode code, const NotifyArg& arg) {
        seen.push_back({code, arg.isText, arg.number, std::u16string(arg.text)});
    });
}

NotifyRecorder::~NotifyRecorder() { SetUiNotifySink(previous_); }

std::vector<std::u16string> NotifyRecorder::OutputLines() const
{
    std::vector<std::u16string> lines;
    for (const auto& n : seen)
        if (n.code == NotifyCode::OutputLine)
            lines.push_back(n.text);
    return lines;
}

DataHeldElsewhere::DataHeldElsewhere()
    : worker_([this] {
          // The worker takes DataLock before it sets held_, so once the constructor's wait ends,
          // the lock is surely held.
          std::lock_guard data(DataLock());
          std::unique_lock lock(m_);
          held_ = true;
          cv_.notify_all();
          cv_.wait(lock, [this] { return release_; });
      })
{
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return held_; });
}

DataHeldElsewhere::~DataHeldElsewhere()
{
    {
        std::lock_guard lock(m_);
        // release_ is set under m_ so the worker's wait predicate cannot miss it; join then makes
        // sure DataLock is released before the destructor returns.
        release_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

std::u16string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorText& e) {
        return e.text();
    }
    return u"(no error)";
}

std::u16string OneModuleCatalogue(int id, std::u16string_view name, std::u16string_view io)
{
    // The id's decimal digits are widened one char at a time.
    const std::string number = std::to_string(id);
    return u"[MODULE]\nA=G\n[G]\n1=X\n[X]\nID=" + std::u16string(number.begin(), number.end()) + u"\nNAME=" +
           std::u16string(name) + u"\nIO=" + std::u16string(io) + u"\n";
}

std::string BuiltDataDir()
{
    // KORVEX_DATA_DIR, when set, takes precedence over the executable's folder.
    const char* dir = std::getenv("KORVEX_DATA_DIR");
    return dir ? dir : ExecutableDir();
}

}  // namespace korvex::test
