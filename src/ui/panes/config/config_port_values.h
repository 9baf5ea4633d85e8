#pragma once
// The values the two port pages of the configuration window hold between a
// load and OK, and how they come from and go back into ConfigTable words
// 25-28. No widgets here, so the arithmetic is tested on its own.

#include <cstdint>

#include "core/plcconfig/config_table.h"

struct ConfigPortValues {
    // List indexes; -1 when the table holds a code the list does not offer.
    int baud1 = -1;    // port 1 offers 19200 .. 1200: index = baud code - 1
    int parity1 = -1;  // 0 "NONE", 1 "ODD", 2 "EVEN"
    int baud2 = -1;    // port 2 offers 38400 .. 1200: index = baud code
    int parity2 = -1;
    int master2 = 1;  // 0 "Master", 1 "Slave"
    // The timing boxes in 10 ms, as typed (OK stores at most 255).
    int slaveResponseTime = 0;
    int idleTime = 0;
    int terminateTimeout = 0;  // never stored in the table
};

// The parity list index of a parity code: even 0 -> 2, odd 1 -> 1, none 2 or 3 -> 0.
int ParityListIndex(int parityCode);
// The parity code of a list index: "NONE" -> 2, "ODD" -> 1, "EVEN" -> 0.
int ParityCodeOfListIndex(int index);

// Values as the pages show them after a load; the terminate time-out starts at 0.
ConfigPortValues LoadConfigPortValues(const korvex::ConfigTable& table);

// Writes words 25-28. The port 1 master flag (word 26 bit 0) keeps the value
// read from the PLC or the project: the page shows port 1 as a slave that
// cannot be changed, so nothing here has anything to say about that bit.
// A list without a selection keeps the word's baud code.
void ApplyConfigPortValues(const ConfigPortValues& values, korvex::ConfigTable& table);

// A timing value as the table and the link take it: 0 .. 255.
uint8_t ClampTiming(int value);
