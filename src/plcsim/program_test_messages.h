/*
 * Holds the user-facing texts of the program tests: the reader's reasons for refusing a file, the
 * runner's reasons, and the pieces from which failure and summary lines are assembled. Each
 * MessageText holds three texts, the second English and the third Chinese, and the two must be
 * kept saying the same thing. Texts ending in ": " or "(" are shown with a detail appended, such
 * as the offending word, a reference, an error string or a path.
 */
#pragma once
// Texts of the program tests: the reader's and the runner's reasons and the
// parts of a report.

#include "core/common/message_table.h"

namespace korvex::msg {

// Followed by the unknown step word, whose match is case-sensitive.
inline constexpr MessageText TestUnknownStep{{u"", u"unknown step: ", u"未知步骤: "}};
inline constexpr MessageText TestStepOutsideTest{
    {u"", u"a step before the first test (a test starts with: test \"NAME\")",
     u"第一个测试之前的步骤 (测试以 test \"名称\" 开始)"}};
inline constexpr MessageText TestBadName{
    {u"", u"a test needs a name in double quotes: test \"NAME\"", u"测试需要用双引号括起的名称: test \"名称\""}};
inline constexpr MessageText TestBadReference{
    {u"", u"not a reference (0xxxx, 1xxxx, 3xxxx or 4xxxx, a register with :FORMAT if needed): ",
     u"不是参考 (0xxxx, 1xxxx, 3xxxx 或 4xxxx, 寄存器可加 :格式): "}};
inline constexpr MessageText TestSetKind{
    {u"", u"set takes a discrete input (1xxxx) or an input register (3xxxx): ",
     u"set 只用于离散输入 (1xxxx) 或输入寄存器 (3xxxx): "}};
inline constexpr MessageText TestForceKind{
    {u"", u"force and release take a coil (0xxxx) or a discrete input (1xxxx): ",
     u"force 和 release 只用于线圈 (0xxxx) 或离散输入 (1xxxx): "}};
inline constexpr MessageText TestPulseKind{
    {u"", u"pulse takes a discrete input (1xxxx): ", u"pulse 只用于离散输入 (1xxxx): "}};
inline constexpr MessageText TestBadValue{
    {u"", u"not a value of the reference and its format: ", u"与参考及其格式不符的数值: "}};
inline constexpr MessageText TestBadCount{
    {u"", u"not a count (a whole number from 1): ", u"不是次数 (从 1 起的整数): "}};
inline constexpr MessageText TestBadTime{
    {u"", u"not a time (like 2.9s or 500ms): ", u"不是时间 (例如 2.9s 或 500ms): "}};
// The range given here matches the reader's bounds: zero is refused, and kMaxScanMs is 10,000 ms.
inline constexpr MessageText TestBadScanTime{
    {u"", u"not a scan time (1ms to 10s): ", u"不是扫描时间 (1ms 到 10s): "}};
inline constexpr MessageText TestMissingOperator{
    {u"", u"an expectation needs REF, one of = != < <= > >= and a value: ",
     u"期望需要参考, = != < <= > >= 之一和数值: "}};
inline constexpr MessageText TestExtraWords{{u"", u"more than the step takes: ", u"多余的内容: "}};
inline constexpr MessageText TestNotUtf8{{u"", u"the file is not UTF-8 text", u"文件不是 UTF-8 文本"}};
inline constexpr MessageText TestFileUnreadable{{u"", u"cannot be read: ", u"无法读取: "}};
// Follows the number kMaxFileScans.
inline constexpr MessageText TestFileScansBound{
    {u"", u"with this step the file's tests together would run more than 10,000,000 scans (a day at 10 ms is "
          u"8,640,000)",
     u"加上此步骤, 文件中的测试合计将运行超过 10,000,000 次扫描 (以 10 ms 计一天为 8,640,000 次)"}};
// The 4 MB here is kTestFileLimit, 4 << 20 bytes.
inline constexpr MessageText TestFileTooLarge{{u"", u"larger than 4 MB, not read", u"大于 4 MB, 未读取"}};
// Raised before any test runs, followed by the reference as ReferenceText writes it.
inline constexpr MessageText TestOutsideConfig{
    {u"", u"the reference lies beyond the project's configured counts: ", u"参考超出工程配置的数量: "}};
// Shown in place of the expected and actual values when a step was stopped by the deadline.
inline constexpr MessageText TestTimedOut{
    {u"", u"stopped: the run took longer than the time it was given", u"已停止: 运行超过了给定的时间"}};
// korvex-cli test --timeout: the line on stderr, around the seconds.
inline constexpr MessageText TestRunTimedOut{
    {u"", u"the tests were stopped after the time given with --timeout (", u"测试在 --timeout 给定的时间 ("}};
inline constexpr MessageText TestRunTimedOutEnd{
    {u"", u" s); the tests after the stopped one did not run", u" 秒) 后被停止; 被停止的测试之后的测试未运行"}};
// These four, with a closing parenthesis, assemble a failure line such as "FILE:12: expected
// 00001=1, actual 0 (simulated time 0.020 s, scan 2)".
inline constexpr MessageText TestExpected{{u"", u"expected ", u"期望 "}};
inline constexpr MessageText TestActual{{u"", u", actual ", u", 实际 "}};
inline constexpr MessageText TestAtTime{{u"", u" (simulated time ", u" (模拟时间 "}};
inline constexpr MessageText TestAtScan{{u"", u" s, scan ", u" 秒, 扫描 "}};
inline constexpr MessageText TestSummary{{u"", u" tests, failed: ", u" 个测试, 失败: "}};
inline constexpr MessageText TestRunTitle{{u"", u"Program tests: ", u"程序测试: "}};
inline constexpr MessageText TestChooseFile{{u"", u"Run Program Tests", u"运行程序测试"}};
// The double semicolon separates the two file filters offered.
inline constexpr MessageText TestFileFilter{
    {u"", u"Program tests (*.test);;All files (*)", u"程序测试 (*.test);;所有文件 (*)"}};

}  // namespace korvex::msg
