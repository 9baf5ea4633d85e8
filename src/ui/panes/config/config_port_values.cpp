/*
 * Converts between the port pages' list indexes and the config table words. The two port setting
 * words go through DecodePortSetting and EncodePortSetting. The two extra words hold a master bit
 * in bit 0 and a timing byte in bits 8 to 15. Loading gives -1 for codes the lists do not offer,
 * and applying keeps the old code wherever a list has no selection.
 */
#include "ui/panes/config/config_port_values.h"

#include <algorithm>

namespace {

uint16_t PortWord(int listIndex, int baudOffset, int parityIndex, uint16_t old)
{
    korvex::PortSetting s;
    // Index -1 keeps the low byte of the old word as the baud code. Otherwise index plus offset is
    // the code: index 2 on port 1 (offset 1) gives code 3.
    s.baudCode = listIndex >= 0 ? listIndex + baudOffset : (old & 0xFF);
    // Index -1 keeps the parity decoded from the old word.
    s.parity = parityIndex >= 0 ? ParityCodeOfListIndex(parityIndex) : korvex::DecodePortSetting(old).parity;
    return korvex::EncodePortSetting(s);
}

int ListIndexOfBaud(int baudCode, int baudOffset, int listSize)
{
    // On port 1 (offset 1, five items), code 0 gives -1, code 3 gives 2, and code 6 gives 5, which
    // is out of range and so -1.
    const int index = baudCode - baudOffset;
    return index >= 0 && index < listSize ? index : -1;
}

}  // namespace

int ParityListIndex(int parityCode)
{
    switch (parityCode) {
        case 0: return 2;
        case 1: return 1;
        default: return 0;
    }
}

int ParityCodeOfListIndex(int index)
{
    switch (index) {
        case 0: return 2;
        case 1: return 1;
        default: return 0;
    }
}

ConfigPortValues LoadConfigPortValues(const korvex::ConfigTable& table)
{
    using namespace korvex;
    ConfigPortValues v;
    const PortSetting port1 = DecodePortSetting(table[cfg::Port1Setting]);
    const PortSetting port2 = DecodePortSetting(table[cfg::Port2Setting]);
    v.baud1 = ListIndexOfBaud(port1.baudCode, 1, 5);
    // Parity is read straight from bits 13 and 14 of the word. A value of 1 there gives list index
    // 1, "ODD".
    v.parity1 = ParityListIndex((table[cfg::Port1Setting] >> 13) & 3);
    v.baud2 = ListIndexOfBaud(port2.baudCode, 0, 6);
    v.parity2 = ParityListIndex((table[cfg::Port2Setting] >> 13) & 3);
    // Bit 0 set means master, which is list index 0.
    v.master2 = (table[cfg::Port2Extra] & 1) ? 0 : 1;
    // Timing sits in the high byte: a word of 0x0A01 gives a slave response time of 10 (100 ms)
    // and master.
    v.slaveResponseTime = table[cfg::Port2Extra] >> 8;
    v.idleTime = table[cfg::Port1Extra] >> 8;
    v.terminateTimeout = 0;
    return v;
}

uint8_t ClampTiming(int value)
{
    // 300 becomes 255 and -5 becomes 0, so the value fits in the high byte.
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void ApplyConfigPortValues(const ConfigPortValues& v, korvex::ConfigTable& table)
{
    using namespace korvex;
    table[cfg::Port1Setting] = PortWord(v.baud1, 1, v.parity1, table[cfg::Port1Setting]);
    table[cfg::Port2Setting] = PortWord(v.baud2, 0, v.parity2, table[cfg::Port2Setting]);
    // Only port 1's bit 0 is carried over from the old word; its timing byte is replaced by the
    // idle time.
    const uint16_t port1Master = table[cfg::Port1Extra] & 1;
    table[cfg::Port1Extra] = static_cast<uint16_t>(port1Master | (ClampTiming(v.idleTime) << 8));
    const uint16_t port2Master = v.master2 == 0 ? 1 : 0;
    table[cfg::Port2Extra] = static_cast<uint16_t>(port2Master | (ClampTiming(v.slaveResponseTime) << 8));
}
