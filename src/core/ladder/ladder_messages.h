#pragma once
// Messages of the ladder program model: translation, function-block
// catalogue and PLC memory registration.

#include "core/common/message_table.h"

namespace korvex::msg {

// Translation between the cell grid and the code words. The error code
// ("_0" ...) follows the text and is the same in both languages.
inline constexpr MessageText TranslateEditToCode{
    {u"", u"Translate Error (Edit To Code).", u"翻译错误 (编辑到代码)。"}};
inline constexpr MessageText TranslateCodeToEdit{
    {u"", u"Translate Error (Code To Edit).", u"翻译错误 (代码到编辑)。"}};
inline constexpr MessageText TranslateErrorCode{{u"", u"Error Cdoe : ", u"错误代码 : "}};
inline constexpr MessageText UndefinedCode{{u"", u"Undefined Code.", u"未定义的代码。"}};

// Function-block catalogue: "Load " + what failed + " Failed." in a box
// captioned "Korvex 5.1".
inline constexpr MessageText CatalogueLoadPrefix{{u"", u"Load ", u"加载 "}};
inline constexpr MessageText CatalogueLoadSuffix{{u"", u" Failed.", u" 失败。"}};
// Follows the name of the function section that would be the 257th entry.
inline constexpr MessageText CatalogueTooManyEntries{
    {u"", u" (More Than 256 Function Blocks)", u" (功能块超过 256 个)"}};


// PLC memory registration.
inline constexpr MessageText RegistPageMemory{
    {u"", u"Regist Config Table Error (Lack Space Of Page Memory).", u"注册配置表错误 (页内存空间不足)。"}};
inline constexpr MessageText RegistTotalMemory{
    {u"", u"Regist Config Table Error (Lack Space Of Total Memory).", u"注册配置表错误 (总内存空间不足)。"}};
inline constexpr MessageText UnregistPageMemory{
    {u"", u"Unregist Config Table Error (Lack Space Of Page Memory).", u"注销配置表错误 (页内存空间不足)。"}};
inline constexpr MessageText UnregistTotalMemory{
    {u"", u"Unregist Config Table Error (Lack Space Of Total Memory).", u"注销配置表错误 (总内存空间不足)。"}};
inline constexpr MessageText RegistLadderCode{{u"", u"Regist Ladder Code Error.", u"注册梯形图代码错误。"}};
inline constexpr MessageText UnregistLadderCode{{u"", u"Unregist Ladder Code Error.", u"注销梯形图代码错误。"}};
inline constexpr MessageText RegistPulseTable{{u"", u"Regist Pulse Table Error.", u"注册脉冲表错误。"}};
inline constexpr MessageText UnregistPulseTable{{u"", u"Unregist Pulse Table Error.", u"注销脉冲表错误。"}};
inline constexpr MessageText UnregistNetworkComment{
    {u"", u"Unregist Network Comment Error.", u"注销网络注释错误。"}};
inline constexpr MessageText RegistCoilCount{
    {u"", u"Regist Coil Count Table Error.", u"注册线圈计数表错误。"}};
inline constexpr MessageText UnregistCoilCount{
    {u"", u"Unregist Coil Count Table Error.", u"注销线圈计数表错误。"}};
// A stored network comment whose network number is beyond the program; the
// number follows.
inline constexpr MessageText CommentOfMissingNetwork{
    {u"", u"Network Comment Names A Network That Does Not Exist : NETWORK ", u"网络注释所指的网络不存在 : 网络 "}};

}  // namespace korvex::msg
