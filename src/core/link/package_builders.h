#pragma once
// One builder per operation: each prepares its payload, checks what it has
// built, exchanges it with the delay, check level and retries of the
// operation and checks the answer. Failures are thrown as ErrorText: a
// "Create Package Failed." before anything is sent, the answer checks after
// the package retries.
//
// Builders that take a vector receive the stripped answer in it (echoed
// block numbers removed); its contents are unspecified after a failure.

#include <array>
#include <cstdint>
#include <vector>

#include "core/common/ui_services.h"

namespace korvex::pkg {

// The pause before each command package (LINK_TIME_COMMAND_SLEEP).
int CommandDelay();

// Empty request, or the 8 password bytes at log in; answers the 128-byte table.
void ReadConfigTable(std::vector<uint8_t>& data, int delayMs);
// Exactly the 128-byte table; the answer must be empty.
void WriteConfigTable(std::vector<uint8_t>& data, int delayMs);
// `data` must be empty; answers the block's 128 data bytes.
void ReadLatchCoil(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs);
// `data` holds the block's 128 data bytes.
void WriteLatchCoil(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs);
// Block numbers count from 1; answers the block's code words as bytes.
void ReadLadderCode(std::vector<uint8_t>& data, uint16_t blockNumber, int delayMs);
void WriteLadderCode(std::vector<uint8_t>& data, uint16_t blockNumber, int delayMs);
// `data` must be empty; answers the block's 166 data bytes.
void ReadMap(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs);
// `data` holds the block's 166 data bytes.
void WriteMap(std::vector<uint8_t>& data, uint16_t blockIndex, int delayMs);

void RunPlc(int delayMs);
// Check level and retries differ between the Stop command and download.
void StopPlc(int delayMs, int checkLevel, int retries);
void LeavePlc(int delayMs);
void ClearLadderCode(int delayMs);
void UpdateMap(int delayMs);

// `data` must be empty. A lost answer is no failure; AA AA is the protected flash.
void WriteFlash(std::vector<uint8_t>& data);
// `data` must be empty; the two-byte status decides.
void CheckFlash(std::vector<uint8_t>& data);

// Online changes of the code: positions in code words, records as the
// memory registration gives them.
void DeleteLadderCode(uint16_t start, uint16_t end, const std::vector<uint32_t>& records);
void InsertLadderCode(const std::vector<uint32_t>& records, uint16_t position, const std::vector<uint16_t>& code);

// `data` holds the request items (words); answers one word per item word.
void ReadReference(std::vector<uint8_t>& data);
// One write item of three words.
void WriteReference(const std::array<uint16_t, 3>& item);

// `data` must be empty; answers the page's highlight words as bytes.
void GetLadderCurrentPage(std::vector<uint8_t>& data, uint16_t pageNumber, int delayMs);
void SetLadderCurrentPage(uint16_t pageNumber, int delayMs);

// `data` must be empty; answers the 8-byte clock block.
void GetTime(std::vector<uint8_t>& data, int delayMs);
// `data` must hold the 8-byte clock block.
void SetTime(std::vector<uint8_t>& data, int delayMs);
ClockBlock GetTime(int delayMs);
void SetTime(const ClockBlock& block, int delayMs);

// Operation 0x47: `data` must hold the one-word terminate time-out.
void SetTerminateTimeout(std::vector<uint8_t>& data, int delayMs);
void SetTerminateTimeout(uint16_t value, int delayMs);

}  // namespace korvex::pkg
