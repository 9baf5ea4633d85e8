#pragma once
// Command ids. Most are CommandBase() + 3000 + n, so the English and Chinese
// command sets never coexist; Print Ladder and the I/O map commands have the
// same ids in both languages.

#include "core/common/language.h"
#include "ui/base/pane_ids.h"

namespace cmd {

// 1000 in English, 2000 in Chinese.
inline int CommandBase() { return korvex::LanguageIndex() == korvex::LanguageChinese ? 2000 : 1000; }
// The language's id of command offset n (4001.. in English, 5001.. in Chinese).
inline int Id(int n) { return CommandBase() + 3000 + n; }
// The offset n of a language id, or the id itself for the fixed ids.
inline int Offset(int id) { return id >= 30000 ? id : id - CommandBase() - 3000; }

// Offsets.
inline constexpr int New = 1;
inline constexpr int Open = 2;
inline constexpr int Save = 3;
inline constexpr int SaveAs = 4;
inline constexpr int Exit = 5;
inline constexpr int ImportComment = 6;
inline constexpr int ImportStatus = 7;

inline constexpr int ShowPaneFirst = 101;  // 101..110: the panes in PaneId order
inline constexpr int ShowPaneLast = 110;
// The View > Panes command of a pane (an offset), and the pane of one.
inline constexpr int ShowPaneOf(PaneId pane) { return ShowPaneFirst + korvex::PaneIndex(pane); }
inline constexpr PaneId PaneShownBy(int offset) { return static_cast<PaneId>(offset - ShowPaneFirst + 1); }
inline constexpr int MenuBarPart = 111;
inline constexpr int ToolbarFirst = 112;   // 112..115: File, Edit, PLC, I/O Map
inline constexpr int ToolbarLast = 115;
inline constexpr int ResetLayout = 116;

inline constexpr int ScaleFirst = 201;     // 201..205: Smallest .. Largest
inline constexpr int ScaleLast = 205;
inline constexpr int ShowReference = 208;
inline constexpr int ShowComment = 209;
inline constexpr int FormatFirst = 210;    // 210..213: Dec, Hex, Signed Dec, Signed Hex
inline constexpr int FormatLast = 213;
inline constexpr int DebugMode = 214;

inline constexpr int OpenFromPlc = 301;
inline constexpr int SaveToPlc = 302;
inline constexpr int ConnectPlc = 303;
inline constexpr int DisconnectPlc = 304;
inline constexpr int RunPlc = 305;
inline constexpr int StopPlc = 306;
inline constexpr int UpdateIoMap = 307;
inline constexpr int SetPlcTime = 308;
inline constexpr int WriteFlash = 309;
inline constexpr int PcPort = 310;
inline constexpr int PcAdvanced = 311;
inline constexpr int CompareWithPlc = 312;
inline constexpr int ScanStations = 313;
inline constexpr int RunProgramTests = 314;

inline constexpr int About = 401;
inline constexpr int English = 402;
inline constexpr int Chinese = 403;
inline constexpr int UserGuide = 404;

inline constexpr int Undo = 501;
inline constexpr int Redo = 502;
inline constexpr int Cut = 503;
inline constexpr int Copy = 504;
inline constexpr int Paste = 505;
inline constexpr int Delete = 506;
inline constexpr int ToolFirst = 507;      // 507..517: Select .. Vertical Line
inline constexpr int ToolLast = 517;
inline constexpr int DeleteRow = 518;
inline constexpr int InsertRow = 519;
inline constexpr int DeleteColumn = 520;
inline constexpr int InsertColumn = 521;
inline constexpr int DeleteNetwork = 522;
inline constexpr int InsertNetwork = 523;
inline constexpr int Find = 524;

inline constexpr int StatusPaneFirst = 701;  // 701..706: status bar panes 2..7

// Fixed ids.
inline constexpr int PrintLadder = 32774;
// The paper output beyond printing: the preview window and a PDF file.
inline constexpr int PrintPreview = 32775;
inline constexpr int ExportPdf = 32776;
// The whole project documentation on paper or in a PDF.
inline constexpr int PrintDocumentation = 32777;
inline constexpr int ExportDocumentation = 32778;
inline constexpr int AddDrop = 32789;
inline constexpr int DeleteDrop = 32790;
inline constexpr int AddRack = 32791;
inline constexpr int EditRack = 32792;
inline constexpr int DeleteRack = 32793;
inline constexpr int EditDrop = 32808;
inline constexpr int DeleteSlot = 32811;

// Pane ids of the docking site, 15000..15009 for the panes in PaneId order.
inline constexpr int PaneIdBase = 15000;
inline constexpr int kPaneCount = korvex::kPaneCount;

}  // namespace cmd
