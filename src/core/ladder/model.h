#pragma once
// The ladder program model: networks of 7 x 11 cells, element kinds, bit
// addresses, references and locations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plcconfig/config_table.h"

namespace korvex {

inline constexpr int kRows = 7;
inline constexpr int kColumns = 11;
inline constexpr int kCells = kRows * kColumns;
inline constexpr int kCoilColumn = 10;
inline constexpr int kMaxNetworkWords = 128;
inline constexpr int kNetworkCodeReserve = 512;
inline constexpr int kMaxBlockWords = 7;
inline constexpr int kPulseSlots = 2048;
inline constexpr int kCoilCounters = 12288;

enum class ElementKind : uint32_t {
    Empty = 0,
    OpenContact = 1,
    CloseContact = 2,
    UpPulseCoil = 3,
    DownPulseCoil = 4,
    SetCoil = 5,
    ResetCoil = 6,
    Coil = 7,
    CoilWire = 8,
    HorizontalLine = 9,
    FunctionBlock = 32,
    FunctionBody1 = 33,
    FunctionBody2 = 34,
};

bool IsContact(ElementKind k);
bool IsCoil(ElementKind k);          // the five coil kinds
bool IsFunctionCell(ElementKind k);  // 32..34
// The editor's letter of a kind ('A', 'B', 'U', ...), 0 for kinds without one.
char ElementLetter(ElementKind k);
std::optional<ElementKind> ElementFromLetter(char letter);

using BitAddress = uint32_t;

struct Cell {
    ElementKind kind = ElementKind::Empty;
    uint16_t functionWord = 0;
    int16_t pulseSlot = -1;
    BitAddress ref = 0;
    std::vector<uint32_t> params;  // ParameterCode per node
    uint8_t vlink = 0;

    // Back to a default cell; vlink stays.
    void Reset();
    bool IsDefault() const;  // ignoring vlink
    bool operator==(const Cell&) const = default;
};

struct Network {
    std::vector<Cell> cells = std::vector<Cell>(kCells);
    std::vector<uint16_t> code;
    std::vector<std::u16string> comment;
    int32_t usedRows = 1;
    int32_t columns = kColumns;

    Network() { code.reserve(kNetworkCodeReserve); }

    Cell& cell(int x, int y) { return cells[static_cast<size_t>(y * kColumns + x)]; }
    const Cell& cell(int x, int y) const { return cells[static_cast<size_t>(y * kColumns + x)]; }

    // A cell conducts to its right: contact, line, function-block cell, its own
    // vlink, or the vlink of the cell above.
    bool ConductsRight(int x, int y) const;

    // Recomputes usedRows from the cells (r + 2 for the last non-default cell, at most 7).
    void UpdateUsedRows();

    // Equal when comment lines and code words are equal; cells are not compared.
    bool SameAs(const Network& other) const { return comment == other.comment && code == other.code; }
    bool IsEmptyNetwork() const;  // code 0xF000 0xA000 and no comment
};

// The comment lines joined with CR LF, as NetworkComments keep them.
std::u16string JoinComment(const std::vector<std::u16string>& lines);
std::vector<std::u16string> SplitComment(std::u16string_view text);

// --- References -------------------------------------------------------------

enum class ReferenceKind : int {
    None = 0,
    Coil = 1,
    DiscreteInput = 2,
    InputRegister = 3,
    HoldingRegister = 4,
    DecimalConstant = 5,
    HexConstant = 6,
    PNumber = 7,
    LNumber = 8,
};

struct ReferenceRanges {
    uint32_t coils = 9984;
    uint32_t discreteInputs = 2048;
    uint32_t inputRegisters = 512;
    uint32_t holdingRegisters = 9999;

    static ReferenceRanges From(const ConfigTable& table);
    // Highest number allowed for a data kind (1..4), 0 otherwise.
    uint32_t Limit(ReferenceKind kind) const;
};

struct Reference {
    ReferenceKind kind = ReferenceKind::None;
    uint32_t number = 0;
};

// Kind digit and number padded to four digits: "00001", "10016", "30512", "40001".
std::u16string ReferenceText(ReferenceKind kind, uint32_t number);
// Parses "0xxxx", "1xxxx", "3xxxx", "4xxxx" (digits only, at least 2 chars)
// and checks the number against the ranges; nullopt when not a valid data reference.
std::optional<Reference> ParseDataReference(std::u16string_view text, const ReferenceRanges& ranges);

// BitAddress from a coil or discrete-input number and back.
BitAddress BitAddressOf(const Reference& ref, uint32_t discreteInputs);
Reference ReferenceOfBit(BitAddress bit, uint32_t discreteInputs);
std::u16string BitAddressText(BitAddress bit, uint32_t discreteInputs);

// --- Locations --------------------------------------------------------------

using LadderLocation = uint32_t;

constexpr LadderLocation MakeLocation(uint32_t network, uint32_t x, uint32_t y, uint32_t node = 0)
{
    return (network << 12) | ((x & 0xF) << 8) | ((y & 0xF) << 4) | (node & 0xF);
}
constexpr uint32_t LocationNetwork(LadderLocation l) { return l >> 12; }
constexpr uint32_t LocationX(LadderLocation l) { return (l >> 8) & 0xF; }
constexpr uint32_t LocationY(LadderLocation l) { return (l >> 4) & 0xF; }
constexpr uint32_t LocationNode(LadderLocation l) { return l & 0xF; }

// --- The program ------------------------------------------------------------

// Networks are shared and never changed in place once they are in the list:
// an edit builds a new network and replaces the old one, so copies of the
// list (snapshots, history) cost one pointer per network.
using NetworkPtr = std::shared_ptr<const Network>;

class NetworkList {
public:
    NetworkList() = default;
    NetworkList(const NetworkList&) = default;
    NetworkList& operator=(const NetworkList&) = default;
    // A moved-from list is empty and so gets a generation of its own.
    NetworkList(NetworkList&& other) noexcept;
    NetworkList& operator=(NetworkList&& other) noexcept;

    // A number that changes with every change of the list. Networks never
    // change in place, so two lists of one generation hold the same program:
    // views key what they derive from the whole list (network tops) on it.
    uint64_t generation() const { return generation_; }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Network& at(size_t n) const { return *items_.at(n); }
    const NetworkPtr& ptr(size_t n) const { return items_.at(n); }
    void insert(size_t n, NetworkPtr network);
    void remove(size_t n);
    void replace(size_t n, NetworkPtr network);
    void push_back(NetworkPtr network);
    void clear();
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<NetworkPtr> items_;
    uint64_t generation_ = NextGeneration();

    static uint64_t NextGeneration();
};

}  // namespace korvex
