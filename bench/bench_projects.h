#pragma once
// The largest project a user can have: the ladder memory full, 5000
// reference comments and 8 full status pages.

#include <string>

#include "core/common/text_conv.h"
#include "core/project/project_data.h"

namespace korvex::bench {

// 5000 reference comments and 8 full status pages, as the largest project holds.
inline void FillCommentsAndPages(ProjectTables& t)
{
    for (int i = 0; i < 5000; ++i) {
        std::string ref = std::to_string(i % 4 == 0 ? i / 4 + 1 : 40001 + i);
        while (ref.size() < 5)
            ref.insert(0, "0");
        t.referenceComments[FromUtf8(ref)] = {u"电机 " + FromUtf8(std::to_string(i)) + u" 启动",
                                              u"Motor start, conveyor section"};
    }
    t.statusPages.clear();
    for (int p = 0; p < 8; ++p) {
        StatusPage& page = t.statusPages[u"状态页 " + FromUtf8(std::to_string(p + 1))];
        for (uint32_t row = 0; row < 16; ++row)
            for (uint32_t group = 0; group < 3; ++group)
                page[(row << 16) | group] = {FromUtf8(std::to_string(40001 + row * 3 + group)),
                                             static_cast<uint8_t>(row)};
    }
}

inline void FillBigProject(ProjectTables& t)
{
    ResetProjectTables(t);
    t.ladderCode.clear();
    while (t.ladderCode.size() + 16 <= t.configTable[cfg::TotalLadderMemory]) {
        t.ladderCode.push_back(0xF000);
        for (int i = 0; i < 15; ++i)
            t.ladderCode.push_back(static_cast<uint16_t>(0xA000 + i));
    }
    FillCommentsAndPages(t);
}

}  // namespace korvex::bench
