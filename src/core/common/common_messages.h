#pragma once
// Messages of the shared helpers, settings file and start-up.

#include "core/common/message_table.h"

namespace korvex::msg {

inline constexpr MessageText AppTitle{{u"", u"Korvex", u"Korvex"}};
inline constexpr MessageText CatalogueCaption{{u"", u"Korvex 5.1", u"Korvex 5.1"}};
inline constexpr MessageText LineBreak{{u"", u"\r\n", u"\r\n"}};
inline constexpr MessageText Reason{{u"", u" Reason : ", u" 原因 : "}};
inline constexpr MessageText Position{{u"", u" Position : ", u" 位置 : "}};
inline constexpr MessageText TextConversionFailed{
    {u"", u"Text Conversion Failed (Code Page 936).", u"文本转换失败 (代码页 936)。"}};
inline constexpr MessageText LoadConfigFileError{{u"", u"Load Config File Error.", u"加载配置文件错误。"}};
inline constexpr MessageText SaveConfigFileError{{u"", u"Save Config File Error.", u"保存配置文件错误。"}};
// The settings file of each language, relative to the executable's folder.
inline constexpr MessageText ConfigFilePath{{u"", u"/Config.Enu/Config.ini", u"/Config.Chs/Config.ini"}};
inline constexpr MessageText StatusPage1{{u"", u"Status Page 1", u"状态页 1"}};
inline constexpr MessageText ChangeOptionsExit{
    {u"", u"Korvex Will Now Exit In Order To Change Options.", u"Korvex 将退出以更改选项。"}};
// Button words of the questions: each says what the button does.
inline constexpr MessageText AnswerCancel{{u"", u"Cancel", u"取消"}};
inline constexpr MessageText ChangeOptionsExitNow{{u"", u"Exit Now", u"立即退出"}};
inline constexpr MessageText SaveChangesSave{{u"", u"Save", u"保存"}};
inline constexpr MessageText SaveChangesDiscard{{u"", u"Don't Save", u"不保存"}};
inline constexpr MessageText SaveChangesQuestion{{u"", u"Do You Want To Save Your Changes To Your Project File?",
                                                  u"是否保存对工程文件的更改?"}};
// An edit refused because a PLC operation or another task holds the project.
inline constexpr MessageText ProjectBusy{{u"", u"The project is busy: try again.", u"工程正忙: 请重试。"}};

}  // namespace korvex::msg
