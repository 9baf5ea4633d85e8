/*
 * Keeps the PLC memory tables (configuration words, ladder code, pulse table, network comments and
 * coil counts) in step with the network list. RegisterNetwork encodes a copy of a network and then
 * charges its page, assigns pulse slots, inserts its code, shifts in its comment, counts its coils
 * and inserts it into the list, journaling the insertion. UnregisterNetwork undoes those steps in
 * the reverse order. When a step throws, both of them undo their finished steps last-first, so the
 * tables end as they began. RebuildProgram builds every table afresh from the ladder code words
 * and puts the old tables back if anything fails.
 */
#include "core/edit/memory_registration.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "core/common/error_text.h"
#include "core/ladder/ladder_messages.h"
#include "core/ladder/translation.h"

namespace korvex {
namespace {

// Every refusal in this file leaves through this throw, so callers see an ErrorText that carries
// the message text.
[[noreturn]] void Fail(const MessageText& m) { throw ErrorText(Text(m)); }

uint16_t& Word(ProjectTables& t, int index) { return t.configTable[static_cast<size_t>(index)]; }

// Pulse blocks in registration order: column by column, top to bottom.
template <typename F>
void ForEachPulseBlock(Network& n, F&& f)
{
    // Column is the outer loop: a block at (1,7) comes before one at (2,5). Every pass uses this
    // same order, so slot lists and saved `before` values line up with the cells by position.
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            Cell& c = n.cell(x, y);
            if (c.kind == ElementKind::FunctionBlock && c.pulseSlot != -1)
                f(c);
        }
}

// Sets or clears the PulseTable bits of the given slots.
void MarkSlots(ProjectTables& t, const std::vector<int>& slots, bool set)
{
    for (int s : slots) {
        // Slot s sits in word s>>4, bit s&15; for example, slot 37 is bit 5 of word 2.
        uint16_t& w = t.pulseTable[static_cast<size_t>(s) >> 4];
        const auto bit = static_cast<uint16_t>(1u << (s & 15));
        w = set ? static_cast<uint16_t>(w | bit) : static_cast<uint16_t>(w & ~bit);
    }
}

// Moves the comment keys >= index up by one, highest first so that no key collides.
void ShiftCommentsUp(ProjectTables& t, uint32_t index)
{
    auto& m = t.networkComments;
    std::vector<uint32_t> keys;
    // Moving the highest key first avoids clashes: with keys 3 and 4 and index 3, 4 becomes 5
    // before 3 becomes 4. Extracting a node changes its key without copying the text.
    for (auto it = m.lower_bound(index); it != m.end(); ++it)
        keys.push_back(it->first);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        auto node = m.extract(*k);
        node.key() += 1;
        m.insert(std::move(node));
    }
}

// Moves the comment keys > index down by one, lowest first.
void ShiftCommentsDown(ProjectTables& t, uint32_t index)
{
    auto& m = t.networkComments;
    // A stale entry at `index` would be overwritten by the one above it.
    m.erase(index);
    // Lowest first: with index 4 and keys 5 and 6, 5 becomes 4 before 6 becomes 5.
    for (auto it = m.upper_bound(index); it != m.end();) {
        auto next = std::next(it);
        auto node = m.extract(it);
        node.key() -= 1;
        m.insert(std::move(node));
        it = next;
    }
}

// Each coil in column 10 has counter index = ref minus the DiscreteInputs word. A record packs
// that index into the high 16 bits and the new count into the low bits. With 64 inputs and ref 70,
// the index is 6; a count that goes from 1 to 2 gives the record 6<<16 | 2.
std::vector<CoilCountRecord> ChangeCoils(ProjectTables& t, const Network& n, bool add)
{
    const uint32_t inputs = t.configTable[cfg::DiscreteInputs];
    std::vector<CoilCountRecord> records;
    // Holds at most one index per row, which is all this loop can change.
    std::array<size_t, kRows> changed{};
    size_t changedCount = 0;
    for (int y = 0; y < kRows; ++y) {
        const Cell& c = n.cell(kCoilColumn, y);
        if (!IsCoil(c.kind))
            continue;
        const int64_t index = static_cast<int64_t>(c.ref) - static_cast<int64_t>(inputs);
        const bool fits = index >= 0 && index < static_cast<int64_t>(t.coilCounts.size());
        uint16_t* counter = fits ? &t.coilCounts[static_cast<size_t>(index)] : nullptr;
        // Refuses a reference outside the table, an increment at 0xFFFF and a decrement at 0, so a
        // counter never wraps.
        if (!counter || *counter == (add ? 0xFFFF : 0)) {
            // Take back this call's earlier changes so that nothing is left half counted.
            for (size_t k = 0; k < changedCount; ++k) {
                uint16_t& undo = t.coilCounts[changed[k]];
                undo = static_cast<uint16_t>(add ? undo - 1 : undo + 1);
            }
            Fail(add ? msg::RegistCoilCount : msg::UnregistCoilCount);
        }
        *counter = static_cast<uint16_t>(add ? *counter + 1 : *counter - 1);
        changed[changedCount++] = static_cast<size_t>(index);
        records.push_back(static_cast<uint32_t>(index) << 16 | *counter);
    }
    return records;
}

}  // namespace

// The size is counted in words. Both checks run before any word changes: the size must fit one
// network page and must not exceed the available memory. Then the used words grow, the available
// words shrink and the network count goes up by one.
void RegisterPage(ProjectTables& t, size_t size)
{
    if (size > static_cast<size_t>(kMaxNetworkWords))
        Fail(msg::RegistPageMemory);
    if (Word(t, cfg::AvailableLadderMemory) < size)
        Fail(msg::RegistTotalMemory);
    Word(t, cfg::UsedLadderMemory) = static_cast<uint16_t>(Word(t, cfg::UsedLadderMemory) + size);
    Word(t, cfg::AvailableLadderMemory) = static_cast<uint16_t>(Word(t, cfg::AvailableLadderMemory) - size);
    Word(t, cfg::NetworkCount) = static_cast<uint16_t>(Word(t, cfg::NetworkCount) + 1);
}

void UnregisterPage(ProjectTables& t, size_t size)
{
    if (size > static_cast<size_t>(kMaxNetworkWords))
        Fail(msg::UnregistPageMemory);
    if (Word(t, cfg::UsedLadderMemory) < size)
        Fail(msg::UnregistTotalMemory);
    Word(t, cfg::UsedLadderMemory) = static_cast<uint16_t>(Word(t, cfg::UsedLadderMemory) - size);
    Word(t, cfg::AvailableLadderMemory) = static_cast<uint16_t>(Word(t, cfg::AvailableLadderMemory) + size);
    // The network count stops at zero instead of wrapping.
    if (Word(t, cfg::NetworkCount) > 0)
        Word(t, cfg::NetworkCount) = static_cast<uint16_t>(Word(t, cfg::NetworkCount) - 1);
}

void RegisterCode(ProjectTables& t, size_t offset, const std::vector<uint16_t>& code)
{
    // An offset equal to the code size appends.
    if (offset > t.ladderCode.size())
        Fail(msg::RegistLadderCode);
    t.ladderCode.insert(t.ladderCode.begin() + static_cast<long>(offset), code.begin(), code.end());
}

void UnregisterCode(ProjectTables& t, size_t offset, size_t size)
{
    // Compares the remaining length with `size` instead of adding offset and size, so the sum
    // cannot overflow.
    if (t.ladderCode.size() < offset || t.ladderCode.size() - offset < size)
        Fail(msg::UnregistLadderCode);
    auto from = t.ladderCode.begin() + static_cast<long>(offset);
    t.ladderCode.erase(from, from + static_cast<long>(size));
}

// Makes three passes in the same order. The first counts pulse blocks. The second picks, in a copy
// of the table, the lowest free bit of the first word that is not full. The third stores the slots
// in the cells and encodes again. For example, if word 0 is 0x0007, the first block gets slot 3
// and the next gets 4, because the copy is updated. The table is replaced only after encoding
// succeeds; a full table or an encode failure leaves `t` unchanged and restores the cells and the
// code.
void RegisterPulses(ProjectTables& t, Network& n)
{
    size_t blocks = 0;
    ForEachPulseBlock(n, [&](Cell&) { ++blocks; });
    if (blocks == 0)
        return;  // nothing changes, so the code stays as it is
    std::vector<int> slots;
    std::vector<uint16_t> table = t.pulseTable;
    bool full = false;
    ForEachPulseBlock(n, [&](Cell&) {
        if (full)
            return;
        size_t w = 0;
        while (w < table.size() && table[w] == 0xFFFF)
            ++w;
        if (w == table.size()) {
            full = true;
            return;
        }
        int bit = 0;
        // The word is not 0xFFFF, so a clear bit exists below 16.
        while (table[w] & (1u << bit))
            ++bit;
        table[w] = static_cast<uint16_t>(table[w] | (1u << bit));
        slots.push_back(static_cast<int>(w * 16) + bit);
    });
    if (full)
        Fail(msg::RegistPulseTable);
    std::vector<int16_t> before;
    size_t k = 0;
    ForEachPulseBlock(n, [&](Cell& c) {
        before.push_back(c.pulseSlot);
        c.pulseSlot = static_cast<int16_t>(slots[k++]);
    });
    const std::vector<uint16_t> oldCode = n.code;
    try {
        EncodeNetwork(n);
    } catch (...) {
        k = 0;
        ForEachPulseBlock(n, [&](Cell& c) { c.pulseSlot = before[k++]; });
        n.code = oldCode;
        throw;
    }
    t.pulseTable = std::move(table);
}

// Checks every slot before it changes anything. Cells are set back to slot 0, not -1, so they stay
// pulse blocks. The bits are cleared only after the network encodes again.
void UnregisterPulses(ProjectTables& t, Network& n)
{
    std::vector<int> slots;
    bool bad = false;
    ForEachPulseBlock(n, [&](Cell& c) {
        if (c.pulseSlot < 0 || c.pulseSlot >= kPulseSlots)
            bad = true;
        else
            slots.push_back(c.pulseSlot);
    });
    if (bad)
        Fail(msg::UnregistPulseTable);
    if (slots.empty())
        return;
    std::vector<int16_t> before;
    ForEachPulseBlock(n, [&](Cell& c) {
        before.push_back(c.pulseSlot);
        c.pulseSlot = 0;
    });
    const std::vector<uint16_t> oldCode = n.code;
    try {
        EncodeNetwork(n);
    } catch (...) {
        size_t k = 0;
        ForEachPulseBlock(n, [&](Cell& c) { c.pulseSlot = before[k++]; });
        n.code = oldCode;
        throw;
    }
    MarkSlots(t, slots, false);
}

// Shifting first frees the key `index` for the new network. An empty comment leaves no entry, so
// the map has keys only for commented networks.
void RegisterComment(ProjectTables& t, uint32_t index, const Network& n)
{
    ShiftCommentsUp(t, index);
    std::u16string text = JoinComment(n.comment);
    if (!text.empty())
        t.networkComments[index] = std::move(text);
}

void UnregisterComment(ProjectTables& t, uint32_t index, const Network& n)
{
    // A network that has a comment but no map entry is refused. An entry whose network has no
    // comment is simply erased by ShiftCommentsDown.
    if (!JoinComment(n.comment).empty() && !t.networkComments.count(index))
        Fail(msg::UnregistNetworkComment);
    ShiftCommentsDown(t, index);
}

std::vector<CoilCountRecord> RegisterCoils(ProjectTables& t, const Network& n) { return ChangeCoils(t, n, true); }

std::vector<CoilCountRecord> UnregisterCoils(ProjectTables& t, const Network& n) { return ChangeCoils(t, n, false); }

// Sums the code sizes of the networks before `index`, stopping at the list's end. With sizes 5, 8
// and 3, index 2 gives 13.
size_t NetworkOffset(const NetworkList& networks, size_t index)
{
    size_t offset = 0;
    for (size_t i = 0; i < index && i < networks.size(); ++i)
        offset += networks.at(i).code.size();
    return offset;
}

// Works on a copy, so the caller's network is untouched. An index equal to the list size appends.
NetworkPtr RegisterNetwork(ProjectData& p, const Network& network, size_t index, ChangeJournal* journal)
{
    if (index > p.networks.size())
        Fail(msg::RegistLadderCode);
    Network n = network;
    // The charge is made for the code the cells give; a pulse slot never
    // changes the length, so it holds after the slots are assigned.
    EncodeNetwork(n);
    const size_t offset = NetworkOffset(p.networks, index);
    const size_t size = n.code.size();
    const auto position = static_cast<uint32_t>(index);

    RegisterPage(p, size);
    // `done` counts the finished steps; the catch undoes only those.
    int done = 1;
    NetworkPtr inserted;
    try {
        RegisterPulses(p, n);
        done = 2;
        RegisterCode(p, offset, n.code);
        done = 3;
        RegisterComment(p, position, n);
        done = 4;
        std::vector<CoilCountRecord> records = RegisterCoils(p, n);
        done = 5;
        inserted = std::make_shared<const Network>(std::move(n));
        p.networks.insert(index, inserted);
        done = 6;
        if (journal)
            journal->push_back({JournalEntry::Kind::Insertion, position, static_cast<uint32_t>(offset), inserted,
                                std::move(records)});
        return inserted;
    } catch (...) {
        // Undo the finished steps, last first; each undo is the exact inverse
        // of a step that has just succeeded and so cannot fail.
        const Network& registered = inserted ? *inserted : n;
        if (done >= 6)
            p.networks.remove(index);
        if (done >= 5)
            UnregisterCoils(p, registered);
        if (done >= 4)
            UnregisterComment(p, position, registered);
        if (done >= 3)
            UnregisterCode(p, offset, size);
        // Clears the slots that RegisterPulses set, read back from the registered cells.
        if (done >= 2) {
            std::vector<int> slots;
            for (int x = 0; x < kColumns; ++x)
                for (int y = 0; y < kRows; ++y) {
                    const Cell& c = registered.cell(x, y);
                    if (c.kind == ElementKind::FunctionBlock && c.pulseSlot != -1)
                        slots.push_back(c.pulseSlot);
                }
            MarkSlots(p, slots, false);
        }
        UnregisterPage(p, size);
        throw;
    }
}

Network UnregisterNetwork(ProjectData& p, size_t index, ChangeJournal* journal)
{
    if (index >= p.networks.size())
        Fail(msg::UnregistLadderCode);
    // Keeping the shared pointer gives the journal and the rollback the unchanged network after it
    // leaves the list.
    const NetworkPtr original = p.networks.ptr(index);
    Network n = *original;
    const size_t offset = NetworkOffset(p.networks, index);
    const size_t size = n.code.size();
    const auto position = static_cast<uint32_t>(index);

    // The text is saved because ShiftCommentsDown erases it, and a rollback has to put it back.
    std::optional<std::u16string> comment;
    if (auto it = p.networkComments.find(position); it != p.networkComments.end())
        comment = it->second;
    // The slots are saved before UnregisterPulses resets them to 0, so a rollback can mark them
    // again.
    std::vector<int> slots;
    ForEachPulseBlock(n, [&](Cell& c) { slots.push_back(c.pulseSlot); });

    // Runs outside the try: ChangeCoils takes back its own partial changes, so a failure here
    // needs no rollback.
    std::vector<CoilCountRecord> records = UnregisterCoils(p, n);
    int done = 1;
    try {
        UnregisterComment(p, position, n);
        done = 2;
        UnregisterCode(p, offset, size);
        done = 3;
        UnregisterPulses(p, n);
        done = 4;
        UnregisterPage(p, size);
        done = 5;
        if (journal)
            journal->push_back({JournalEntry::Kind::Removal, position, static_cast<uint32_t>(offset), original,
                                std::move(records)});
        // The network leaves the list last, after the journal entry has taken its pointer.
        p.networks.remove(index);
        return n;
    } catch (...) {
        if (done >= 5)
            RegisterPage(p, size);
        if (done >= 4)
            MarkSlots(p, slots, true);
        if (done >= 3)
            RegisterCode(p, offset, original->code);
        if (done >= 2) {
            // Shifts the keys up again, then puts the saved text back at its old key.
            ShiftCommentsUp(p, position);
            if (comment)
                p.networkComments[position] = *comment;
        }
        RegisterCoils(p, *original);
        throw;
    }
}

// Reads only the ladder code words. Comments come from the old map, and every other table starts
// empty.
void RebuildProgram(ProjectData& p)
{
    // Fresh tables; the old ones are put back if anything fails.
    const ConfigTable oldConfig = p.configTable;
    // `words` is both the source of the rebuild and the code put back on failure.
    std::vector<uint16_t> words = std::exchange(p.ladderCode, {});
    std::vector<uint16_t> oldPulses = std::exchange(p.pulseTable, std::vector<uint16_t>(kPulseTableWords, 0));
    auto oldComments = std::exchange(p.networkComments, {});
    std::vector<uint16_t> oldCoils = std::exchange(p.coilCounts, std::vector<uint16_t>(kCoilCounters, 0));
    p.ladderCode.reserve(std::max(words.size(), kLadderCodeReserve));
    Word(p, cfg::UsedLadderMemory) = 0;
    // The memory charge starts again from the total.
    Word(p, cfg::AvailableLadderMemory) = Word(p, cfg::TotalLadderMemory);
    Word(p, cfg::NetworkCount) = 0;

    try {
        // 1. Split at every network mark, decode and encode again. Words
        // before the first mark form a network of their own, which then fails
        // to decode. Each network is registered (4.) while it is still in the
        // cache; a registration failure is held back until every network has
        // decoded, because a translation failure is the one to report.
        std::vector<std::shared_ptr<Network>> networks;
        networks.reserve(static_cast<size_t>(std::count(words.begin(), words.end(), kNetworkMark)) + 1);
        std::optional<ErrorText> registrationFailure;
        size_t offset = 0;
        // Each network runs from one mark up to the next, so the words [M a b M c] give [M a b]
        // and [M c], where M is kNetworkMark.
        for (size_t i = 0; i < words.size();) {
            size_t end = i + 1;
            while (end < words.size() && words[end] != kNetworkMark)
                ++end;
            auto n = std::make_shared<Network>();
            n->code.assign(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(end));
            DecodeNetwork(*n);
            EncodeNetwork(*n);
            // After the first registration failure, later networks still decode but are not
            // registered. A decode failure thrown afterwards therefore wins over the stored
            // registration failure.
            if (!registrationFailure) {
                try {
                    RegisterPage(p, n->code.size());
                    RegisterPulses(p, *n);
                    RegisterCode(p, offset, n->code);
                    RegisterCoils(p, *n);
                    offset += n->code.size();
                } catch (const ErrorText& e) {
                    registrationFailure = e;
                }
            }
            networks.push_back(std::move(n));
            i = end;
        }

        // 2. The comments, each of which must belong to a network.
        for (const auto& [key, text] : oldComments) {
            // A comment whose key has no network refuses the rebuild, and the key's number is
            // appended to the message.
            if (key >= networks.size()) {
                const std::string number = std::to_string(key);
                throw ErrorText(Text(msg::CommentOfMissingNetwork) + std::u16string(number.begin(), number.end()));
            }
            networks[key]->comment = SplitComment(text);
        }
        if (registrationFailure)
            throw *registrationFailure;

        // 4. (continued) The comments enter the fresh map in network order;
        // registering a comment never fails.
        NetworkList list;
        // Keys are registered in ascending order, so ShiftCommentsUp finds no higher keys and each
        // comment keeps its index.
        for (size_t i = 0; i < networks.size(); ++i) {
            if (!networks[i]->comment.empty())
                RegisterComment(p, static_cast<uint32_t>(i), *networks[i]);
            list.push_back(std::move(networks[i]));
        }
        p.networks = std::move(list);
        // A rebuilt program starts a new editing history with nothing selected.
        p.history.Clear();
        p.selection.Clear();
    } catch (...) {
        p.configTable = oldConfig;
        p.ladderCode = std::move(words);
        p.pulseTable = std::move(oldPulses);
        p.networkComments = std::move(oldComments);
        p.coilCounts = std::move(oldCoils);
        throw;
    }
}

// These overloads act on the project that Project() returns.
NetworkPtr RegisterNetwork(const Network& network, size_t index, ChangeJournal* journal)
{
    return RegisterNetwork(Project(), network, index, journal);
}

Network UnregisterNetwork(size_t index, ChangeJournal* journal) { return UnregisterNetwork(Project(), index, journal); }

void RebuildProgram() { RebuildProgram(Project()); }

}  // namespace korvex
