#pragma once
// Messages of the comparison with the PLC and of the program check.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText CompareStart{{u"", u"Compare With PLC ...", u"与PLC比较 ..."}};
inline constexpr MessageText CompareOk{{u"", u"Compare With PLC OK.", u"与PLC比较成功。"}};
inline constexpr MessageText CompareFailed{{u"", u"Compare With PLC Failed.", u"与PLC比较失败。"}};
inline constexpr MessageText CompareSame{
    {u"", u"The PLC holds the program and tables of the project.", u"PLC 中的程序和表与工程一致。"}};
inline constexpr MessageText CompareDiffers{
    {u"", u"The PLC differs from the project: ", u"PLC 与工程不一致: "}};
inline constexpr MessageText CompareNetworks{{u"", u" network(s), ", u" 个网络, "}};
inline constexpr MessageText CompareTableLines{{u"", u" table line(s).", u" 个表行。"}};
inline constexpr MessageText CompareSeeOutput{
    {u"", u"The differences are listed in the output pane.", u"差异列于输出窗口。"}};
// What the PLC owns (its type name, the configuration words and the system
// I/O map a download does not write) is shown as information, not as a difference.
inline constexpr MessageText ComparePlcTypeName{{u"", u"PLC type name: ", u"PLC 型号名称: "}};
inline constexpr MessageText ComparePlcOwned{
    {u"", u"The PLC's own, which a download does not write (not differences):",
     u"PLC 自有、下载不写入的内容 (不算差异):"}};
// The program check made when going online names the networks that differ.
inline constexpr MessageText DifferingNetworks{{u"", u"    networks that differ: ", u"    不一致的网络: "}};
inline constexpr MessageText NetworkOnlyInProject{{u"", u" (only in the project)", u" (仅在工程中)"}};
inline constexpr MessageText NetworkOnlyInPlc{{u"", u" (only in the PLC)", u" (仅在PLC中)"}};

}  // namespace korvex::msg
