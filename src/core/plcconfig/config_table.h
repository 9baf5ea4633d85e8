#pragma once
// The PLC configuration table: 64 16-bit words kept in the project and
// exchanged with the PLC.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex {

inline constexpr int kConfigTableWords = 64;
using ConfigTable = std::array<uint16_t, kConfigTableWords>;

// Word positions.
namespace cfg {
inline constexpr int TotalLadderMemory = 0;
inline constexpr int UsedLadderMemory = 1;
inline constexpr int AvailableLadderMemory = 2;
inline constexpr int Password = 9;          // words 9..12
inline constexpr int PasswordWords = 4;
inline constexpr int NetworkCount = 13;
inline constexpr int RunState = 14;
inline constexpr int MapUnits = 20;
inline constexpr int Port1Setting = 25;
inline constexpr int Port1Extra = 26;       // bit 0 master; high byte idle time (10 ms)
inline constexpr int Port2Setting = 27;
inline constexpr int Port2Extra = 28;       // bit 0 master; high byte slave response time (10 ms)
inline constexpr int InputRegisters = 29;   // 3xxxx
inline constexpr int HoldingRegisters = 30; // 4xxxx
inline constexpr int DiscreteInputs = 31;   // 1xxxx
inline constexpr int DiscreteOutputs = 32;
inline constexpr int InternalCoils = 33;
inline constexpr int Coils = 34;            // 0xxxx
inline constexpr int PlcValue35 = 35;
inline constexpr int PlcValue41 = 41;
inline constexpr int TypeName = 48;         // words 48..63
inline constexpr int TypeNameWords = 16;
}  // namespace cfg

// The table of a new project, with the built-in default password.
ConfigTable NewConfigTable();

// Words 9..12 are the PLC password (log-in copies the typed one there), in
// an easily decoded form: output meant for people shows them as this.
inline constexpr std::string_view kMaskedPassword = "****";
inline constexpr bool IsPasswordWord(size_t index)
{
    return index >= cfg::Password && index < cfg::Password + cfg::PasswordWords;
}
// Sets the password words to 0, the value of a word that was never set, so
// a project can be handed on without its password.
void ClearPassword(ConfigTable& table);

// Comm port setting word (words 25 and 27).
struct PortSetting {
    int baudCode = 1;  // 0 38400, 1 19200, 2 9600, 3 4800, 4 2400, 5 1200
    int parity = 0;    // 0 even, 1 odd, 2 none (3 reads as none)
};
PortSetting DecodePortSetting(uint16_t word);
// Builds the word with bits 8..12 and 15 clear.
uint16_t EncodePortSetting(const PortSetting& setting);
// Bit/s for a baud-rate code; 0 for an unknown code.
int BaudRateOfCode(int baudCode);

// The password as the log-in encodes it: 8-bit characters, a-z made upper
// case, padded with 0xFF to 8 bytes or cut after 8. The empty password is
// all padding: eight 0xFF bytes.
std::string EncodePasswordBytes(std::string_view typed);
// Two bytes per word, the first in the high byte; no bytes give four zero words.
std::array<uint16_t, 4> PasswordWordsFromBytes(std::string_view bytes);

// PLC type name from words 48..63: two characters per word, the first in the
// high byte, ended by a zero byte or the end of the area.
std::string TypeNameOf(const ConfigTable& table);
void SetTypeName(ConfigTable& table, std::string_view name);

}  // namespace korvex
