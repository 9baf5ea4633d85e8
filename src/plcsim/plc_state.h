#pragma once
// Everything the simulated PLC holds, in the shape its scan engine works on:
// the configuration table, the program memory (code words), latch, system
// and user maps, the data image with its force words, the clock and the
// flash copy. The link never sees this directly: only through packages.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex::sim {

inline constexpr size_t kConfigWords = 64;
inline constexpr size_t kMapWords = 2640;
inline constexpr size_t kDropWords = 165;
inline constexpr size_t kLatchWords = 1024;       // 16 blocks of 64 words
inline constexpr size_t kCoilWords = 1024;        // 16384 coils
inline constexpr size_t kInputWords = 256;        // 4096 discrete inputs
inline constexpr size_t kInputRegisters = 4096;
inline constexpr size_t kHoldingRegisters = 16384;
inline constexpr size_t kPRegisters = 16;
inline constexpr size_t kCodeBlockWords = 120;    // words per Read Ladder Code answer
inline constexpr uint16_t kNetworkMark = 0xF000;

// Bits 16 to a word, bit n-1 of a kind in bit (n-1) % 16 of word (n-1) / 16.
// A force word bit that is clear marks the bit as forced.
struct DataImage {
    std::vector<uint16_t> coils = std::vector<uint16_t>(kCoilWords);
    std::vector<uint16_t> coilForce = std::vector<uint16_t>(kCoilWords, 0xFFFF);
    std::vector<uint16_t> inputs = std::vector<uint16_t>(kInputWords);
    std::vector<uint16_t> inputForce = std::vector<uint16_t>(kInputWords, 0xFFFF);
    std::vector<uint16_t> inputRegisters = std::vector<uint16_t>(kInputRegisters);
    std::vector<uint16_t> holdingRegisters = std::vector<uint16_t>(kHoldingRegisters);
    std::array<uint16_t, kPRegisters> pRegisters{};
};

// What survives a power cycle: written by Write Flash.
struct FlashImage {
    bool written = false;
    std::array<uint16_t, kConfigWords> config{};
    std::vector<uint16_t> program;
    std::vector<uint16_t> latch = std::vector<uint16_t>(kLatchWords);
    std::vector<uint16_t> userMap = std::vector<uint16_t>(kMapWords);
    bool operator==(const FlashImage&) const = default;
};

// One online change of the program as it was received.
struct OnlineChange {
    bool insert = false;
    uint16_t start = 0;  // deletion start, or insert position
    uint16_t end = 0;    // deletion end (exclusive)
    std::vector<uint32_t> records;
    std::vector<uint16_t> code;  // inserted words
};

struct PlcState {
    std::array<uint16_t, kConfigWords> config{};
    std::vector<uint16_t> program;  // the ladder code, without the end mark
    std::vector<uint16_t> latch = std::vector<uint16_t>(kLatchWords);
    std::vector<uint16_t> systemMap = std::vector<uint16_t>(kMapWords);
    std::vector<uint16_t> userMap = std::vector<uint16_t>(kMapWords);
    DataImage image;

    // Highlight words per page number (from 1), set by the scan engine.
    std::map<uint16_t, std::vector<uint16_t>> highlight;
    uint16_t currentPage = 0;

    int64_t clockOffsetSeconds = 0;  // PLC clock minus the system clock
    uint8_t clockReserved = 0;       // byte 7 of the clock block
    uint16_t terminateTimeout = 0;   // operation 0x47, in 10 ms
    bool loggedIn = false;           // the last log in carried the stored password
    FlashImage flash;
    std::vector<OnlineChange> changes;

    bool Running() const { return config[14] != 0; }
    // Keeps the memory counters in step with the program: used and available
    // words (1, 2) and networks (13).
    void UpdateProgramCounters();
    FlashImage RamImage() const;
    void LoadImage(const FlashImage& image);
};

// The flash image in a file of our own: "KVXPLC1\n", then the parts as
// counted little-endian words. Nullopt when the file is missing or damaged.
std::optional<FlashImage> ReadStateFile(const std::string& path);
bool WriteStateFile(const std::string& path, const FlashImage& image);

}  // namespace korvex::sim
