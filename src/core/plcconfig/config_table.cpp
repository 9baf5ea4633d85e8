/*
 * Builds and edits the 64-word configuration table: the defaults of a new project, the password
 * words, the comm port setting words and the PLC type name packed two characters per word.
 * Passwords take one path, typed text through EncodePasswordBytes and then PasswordWordsFromBytes
 * into words 9..12, and NewConfigTable uses that same path for the built-in default.
 */
#include "core/plcconfig/config_table.h"

#include "core/settings/link_settings.h"

namespace korvex {

ConfigTable NewConfigTable()
{
    ConfigTable t{};
    t[cfg::TotalLadderMemory] = 49084;
    t[cfg::UsedLadderMemory] = 0;
    t[cfg::AvailableLadderMemory] = 49084;
    // The default password is encoded exactly as a typed one, so these words match what the log-in
    // copies into words 9..12.
    auto password = PasswordWordsFromBytes(EncodePasswordBytes(DefaultPlcPassword()));
    for (int i = 0; i < cfg::PasswordWords; ++i)
        t[cfg::Password + i] = password[i];
    t[cfg::MapUnits] = 1;
    t[cfg::Port1Setting] = 1;
    t[cfg::Port2Setting] = 1;
    t[cfg::InputRegisters] = 512;
    t[cfg::HoldingRegisters] = 9999;
    t[cfg::DiscreteInputs] = 2048;
    t[cfg::DiscreteOutputs] = 2048;
    t[cfg::InternalCoils] = 7936;
    t[cfg::Coils] = 9984;
    t[cfg::PlcValue35] = 10511;
    t[cfg::PlcValue41] = 16949;
    return t;
}

void ClearPassword(ConfigTable& table)
{
    for (int i = 0; i < cfg::PasswordWords; ++i)
        table[cfg::Password + i] = 0;
}

PortSetting DecodePortSetting(uint16_t word)
{
    PortSetting s;
    s.baudCode = word & 0xFF;
    // Parity sits in bits 13..14: 0x4002 gives baud code 2 and parity 2 (none), and 0x6002 reads
    // its parity 3 as none too.
    int parity = (word >> 13) & 3;
    s.parity = parity == 3 ? 2 : parity;
    return s;
}

uint16_t EncodePortSetting(const PortSetting& setting)
{
    // Only the low byte of baudCode and the low two bits of parity are kept; baud code 2 with
    // parity 2 gives 0x4002.
    return static_cast<uint16_t>((setting.baudCode & 0xFF) | ((setting.parity & 3) << 13));
}

int BaudRateOfCode(int baudCode)
{
    static const int rates[] = {38400, 19200, 9600, 4800, 2400, 1200};
    // Any code outside 0..5, negative ones included, gives 0 and never reads past the table.
    return baudCode >= 0 && baudCode < 6 ? rates[baudCode] : 0;
}

std::string EncodePasswordBytes(std::string_view typed)
{
    // Characters after the eighth are dropped before upper-casing; only ASCII a-z change, every
    // other byte passes as it is.
    std::string bytes(typed.substr(0, 8));
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    bytes.resize(8, static_cast<char>(0xFF));
    return bytes;
}

std::array<uint16_t, 4> PasswordWordsFromBytes(std::string_view bytes)
{
    std::array<uint16_t, 4> words{};
    // Stops at the last complete pair, so an odd trailing byte is ignored and unfilled words stay
    // 0: "AB" gives 0x4142, 0, 0, 0.
    for (size_t i = 0; i < 4 && 2 * i + 1 < bytes.size(); ++i)
        words[i] = static_cast<uint16_t>((static_cast<uint8_t>(bytes[2 * i]) << 8) |
                                         static_cast<uint8_t>(bytes[2 * i + 1]));
    return words;
}

std::string TypeNameOf(const ConfigTable& table)
{
    std::string name;
    for (int i = 0; i < cfg::TypeNameWords; ++i) {
        uint16_t w = table[cfg::TypeName + i];
        char hi = static_cast<char>(w >> 8), lo = static_cast<char>(w & 0xFF);
        // A zero high byte ends the name even when later words hold characters; a name filling all
        // 16 words has 32 characters and no terminator.
        if (hi == 0)
            break;
        name.push_back(hi);
        if (lo == 0)
            break;
        name.push_back(lo);
    }
    return name;
}

void SetTypeName(ConfigTable& table, std::string_view name)
{
    for (int i = 0; i < cfg::TypeNameWords; ++i) {
        // Positions past the end of name read as 0, so the rest of the area is cleared and
        // anything after 32 characters is cut.
        auto at = [&](size_t k) { return k < name.size() ? static_cast<uint8_t>(name[k]) : 0; };
        table[cfg::TypeName + i] = static_cast<uint16_t>((at(2 * i) << 8) | at(2 * i + 1));
    }
}

}  // namespace korvex
