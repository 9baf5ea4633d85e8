#include "plcsim/sim_inputs.h"

#include <fstream>
#include <iterator>

namespace korvex::sim {
namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool Digits(std::string_view s, uint32_t& out, uint32_t max)
{
    if (s.empty() || s.size() > 6)
        return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v > max)
        return false;
    out = v;
    return true;
}

}  // namespace

std::vector<InputSetting> ParseInputSettings(std::string_view text)
{
    std::vector<InputSetting> out;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view ref = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (ref.size() < 2 || (ref[0] != '1' && ref[0] != '3'))
            continue;
        InputSetting s;
        s.registerValue = ref[0] == '3';
        uint32_t number = 0, v = 0;
        const uint32_t capacity = s.registerValue ? kInputRegisters : kInputWords * 16;
        if (!Digits(ref.substr(1), number, capacity) || number == 0 ||
            !Digits(value, v, s.registerValue ? 0xFFFF : 1))
            continue;
        s.index = number - 1;
        s.value = static_cast<uint16_t>(v);
        out.push_back(s);
    }
    return out;
}

void ApplyInputSettings(PlcState& state, const std::vector<InputSetting>& settings)
{
    for (const auto& s : settings) {
        if (s.registerValue) {
            state.image.inputRegisters[s.index] = s.value;
            continue;
        }
        const size_t w = s.index / 16;
        const auto m = static_cast<uint16_t>(1u << (s.index % 16));
        if (!(state.image.inputForce[w] & m))
            continue;  // forced
        state.image.inputs[w] = s.value ? static_cast<uint16_t>(state.image.inputs[w] | m)
                                        : static_cast<uint16_t>(state.image.inputs[w] & ~m);
    }
}

bool InputsFile::Poll(PlcState& state)
{
    // Read every time: a time stamp may not move between two quick writes.
    std::ifstream f(path_, std::ios::binary);
    if (!f)
        return false;
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (seen_ && text == last_)
        return false;
    seen_ = true;
    last_ = std::move(text);
    ApplyInputSettings(state, ParseInputSettings(last_));
    return true;
}

}  // namespace korvex::sim
