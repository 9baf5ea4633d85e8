/*
 * Holds the pieces of the messages that reject a damaged line of the project text. Each piece has
 * an empty first string, then English, then Chinese. Most pieces describe what the line should
 * have held, and are joined after a line number into the "Line N: expected ..." text that
 * ProjectFromText throws. CellReader reports its errors with the cell messages and may add a
 * detail, such as the expected parameter count.
 */
#pragma once
// Messages of the project text form: what a damaged line was expected to hold.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText TextLine{{u"", u"Line ", u"第 "}};
// The number 1048576 equals kProjectTextLineLimit (1u << 20). It is written out here, so the two
// must change together.
inline constexpr MessageText TextLineLength{
    {u"", u"a line of at most 1048576 bytes", u"一行最多 1048576 字节"}};
// The number 67108864 equals kProjectTextLimit (64u << 20), and is likewise written out literally.
inline constexpr MessageText TextTooLarge{
    {u"", u"The Text Is Larger Than 67108864 Bytes.", u"文本大于 67108864 字节。"}};
inline constexpr MessageText TextExpected{{u"", u": expected ", u" 行: 应为 "}};
inline constexpr MessageText TextFormatLine{
    {u"", u"\"format korvex-project 1\" as the first line", u"首行为 \"format korvex-project 1\""}};
inline constexpr MessageText TextKeyword{
    {u"", u"header, config, pulse, latch, map, network, comment, network-comment or page",
     u"header、config、pulse、latch、map、network、comment、network-comment 或 page"}};
// TextNumber and TextTo end and start open, so that two bounds can be placed around them, as in "a
// number from 0 to 15".
inline constexpr MessageText TextNumber{{u"", u"a number from ", u"数字, 范围 "}};
inline constexpr MessageText TextTo{{u"", u" to ", u" 至 "}};
inline constexpr MessageText TextHexBytes{{u"", u"an offset and up to 32 bytes in hexadecimal", u"偏移量及最多 32 个十六进制字节"}};
inline constexpr MessageText TextConfigName{{u"", u"the name ", u"名称 "}};
inline constexpr MessageText TextCoilRange{
    {u"", u"a coil or a coil range such as 00001-00016", u"线圈或线圈范围, 如 00001-00016"}};
inline constexpr MessageText TextMapName{{u"", u"user or system", u"user 或 system"}};
inline constexpr MessageText TextMapLine{
    {u"", u"drop, rack or slot inside a map", u"映射内的 drop、rack 或 slot"}};
inline constexpr MessageText TextMapPlace{
    {u"", u"drop, drop.rack or drop.rack.slot (0-15, 0-3, 0-7)", u"drop、drop.rack 或 drop.rack.slot (0-15, 0-3, 0-7)"}};
inline constexpr MessageText TextMapValue{
    {u"", u"a reference of the column's kind or -", u"该列类型的参考或 -"}};
inline constexpr MessageText TextNetworkNumber{{u"", u"network ", u"网络 "}};
inline constexpr MessageText TextNetworkLine{
    {u"", u"a cell (x,y LETTER ...), comment or code inside a network",
     u"网络内的单元 (x,y 字母 ...)、comment 或 code"}};
inline constexpr MessageText TextCellPosition{{u"", u"a cell position x,y (0-10, 0-6)", u"单元位置 x,y (0-10, 0-6)"}};
inline constexpr MessageText TextCellGivenTwice{{u"", u"each cell once", u"每个单元只出现一次"}};
inline constexpr MessageText TextElement{
    {u"", u"an element letter A, B, O, S, R, U, D, H, F or V", u"元件字母 A、B、O、S、R、U、D、H、F 或 V"}};
inline constexpr MessageText TextElementColumn{
    {u"", u"coils in column 10 and other elements in columns 0-9", u"线圈位于第 10 列, 其它元件位于第 0-9 列"}};
inline constexpr MessageText TextBitReference{
    {u"", u"a coil or discrete input (0xxxx, 1xxxx or $bit)", u"线圈或离散输入 (0xxxx、1xxxx 或 $位)"}};
inline constexpr MessageText TextFunctionName{
    {u"", u"a function block of the catalogue (its name or =code)", u"功能块目录中的功能块 (名称或 =代码)"}};
// CellReader adds the block's node count after this text as the detail of the error.
inline constexpr MessageText TextParameterCount{{u"", u"parameters: ", u"参数个数: "}};
inline constexpr MessageText TextParameter{
    {u"", u"a parameter (40001, #100, #00FFH, P0003, L0012, - or $code)",
     u"参数 (40001、#100、#00FFH、P0003、L0012、- 或 $代码)"}};
inline constexpr MessageText TextBlockFits{
    {u"", u"a function block that fits its rows with nothing else in them",
     u"功能块在其所占的行内且不与其它元件重叠"}};
inline constexpr MessageText TextCodeWords{{u"", u"code words in hexadecimal", u"十六进制代码字"}};
inline constexpr MessageText TextNetworkTranslates{{u"", u"a network that translates: ", u"可翻译的网络: "}};
inline constexpr MessageText TextQuoted{{u"", u"a quoted text", u"带引号的文本"}};
inline constexpr MessageText TextPageLine{{u"", u"item ROW GROUP \"REFERENCE\" FORMAT inside a page",
                                           u"页内的 item 行 组 \"参考\" 格式"}};
inline constexpr MessageText TextLineEnd{{u"", u"the end of the line", u"行尾"}};

}  // namespace korvex::msg
