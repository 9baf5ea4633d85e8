#pragma once
// The PLC's program memory as the project mirrors it. Every network in the
// program is registered: its size is charged to the ladder memory counters
// of the configuration table, its code spliced into LadderCode, its pulse
// blocks given PulseTable slots, its comment entered in NetworkComments and
// its coils counted in the coil count table. Removing a network unregisters
// it in the reverse order.
//
// Each single operation either succeeds or throws its ErrorText having
// changed nothing; RegisterNetwork and UnregisterNetwork undo their finished
// steps when a later one fails, and the rebuild replaces the tables only
// when the whole program registered, so a failure never leaves the tables
// half changed.

#include <cstdint>
#include <vector>

#include "core/ladder/model.h"
#include "core/project/project_data.h"

namespace korvex {

// Coil-count record: coil index (coil number - 1) << 16 | counter after the change.
using CoilCountRecord = uint32_t;

// One network insertion or removal of the commit, undo or redo in progress,
// as the online change service needs it.
struct JournalEntry {
    enum class Kind { Insertion, Removal };
    Kind kind = Kind::Insertion;
    uint32_t position = 0;  // network number
    uint32_t offset = 0;    // of its first code word in LadderCode at that moment
    NetworkPtr network;     // the network as registered (code words included)
    std::vector<CoilCountRecord> coilRecords;
};
using ChangeJournal = std::vector<JournalEntry>;

// --- single operations --------------------------------------------------

// Used/available ladder memory and the network count.
void RegisterPage(ProjectTables& t, size_t size);
void UnregisterPage(ProjectTables& t, size_t size);
// Splices code words into LadderCode at `offset`, or erases them.
void RegisterCode(ProjectTables& t, size_t offset, const std::vector<uint16_t>& code);
void UnregisterCode(ProjectTables& t, size_t offset, size_t size);
// Gives every pulse block of the network a free slot (column by column, top
// to bottom), then re-encodes it. Unregistering frees the slots, sets each
// block's pulseSlot to 0 and re-encodes.
void RegisterPulses(ProjectTables& t, Network& network);
void UnregisterPulses(ProjectTables& t, Network& network);
// Keeps NetworkComments in step with network numbers.
void RegisterComment(ProjectTables& t, uint32_t index, const Network& network);
void UnregisterComment(ProjectTables& t, uint32_t index, const Network& network);
// Counts the coils of column 10; one record per coil, rows 0..6.
std::vector<CoilCountRecord> RegisterCoils(ProjectTables& t, const Network& network);
std::vector<CoilCountRecord> UnregisterCoils(ProjectTables& t, const Network& network);

// Offset of network `index` in LadderCode: the code lengths of the networks before it.
size_t NetworkOffset(const NetworkList& networks, size_t index);

// --- whole networks -----------------------------------------------------

// Registers a copy of `network` (which gets its pulse slots) and inserts it
// at position `index` (at most the number of networks). Appends an
// insertion to `journal` when given. Returns the network as inserted.
NetworkPtr RegisterNetwork(ProjectData& p, const Network& network, size_t index, ChangeJournal* journal = nullptr);
// Unregisters and removes network `index`; returns it with its pulse slots
// freed (pulseSlot 0). Appends a removal to `journal` when given.
Network UnregisterNetwork(ProjectData& p, size_t index, ChangeJournal* journal = nullptr);

// Rebuild after load: splits LadderCode at every 0xF000 into networks,
// decodes and re-encodes each, attaches NetworkComments, resets the memory
// counters, PulseTable, LadderCode, NetworkComments and coil counts and
// registers every network in order. On failure throws (a translation error,
// a registration error, or an empty ErrorText for a comment of a network
// that does not exist) and leaves the project as it was.
void RebuildProgram(ProjectData& p);

// The same on the project's own state (the caller holds DataLock).
NetworkPtr RegisterNetwork(const Network& network, size_t index, ChangeJournal* journal = nullptr);
Network UnregisterNetwork(size_t index, ChangeJournal* journal = nullptr);
void RebuildProgram();

}  // namespace korvex
