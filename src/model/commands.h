// The system's own command numbers, shared by the board subsystems. The
// windowing layer's commands (Quit 1 to Cancel 11) and its context 0 are
// declared once, in ui/commands.h; these start at 1000, clear of them. The
// help contexts that pick the status line are in widgets/help_contexts.h.
#pragma once

#include <cstdint>

constexpr uint16_t cmAreas = 1000;
constexpr uint16_t cmAlpha = 1001;
constexpr uint16_t cmSpecial = 1002;
constexpr uint16_t cmExportAscii = 1100;
constexpr uint16_t cmExportCsv = 1101;
constexpr uint16_t cmExportOther = 1102;
constexpr uint16_t cmExportBluewave = 1103;
constexpr uint16_t cmExportAnsi = 1104;
constexpr uint16_t cmSearchKeyword = 1200;
constexpr uint16_t cmWelcome = 1201;
constexpr uint16_t cmSearchModem = 1202;
constexpr uint16_t cmSearchSoftware = 1203;
constexpr uint16_t cmSearchNetwork = 1204;
constexpr uint16_t cmSearchMail = 1205;
constexpr uint16_t cmSearchFeature = 1206;
constexpr uint16_t cmScopeAll = 1300;
constexpr uint16_t cmScopeSelected = 1301;
constexpr uint16_t cmSearchSelected = 1302;
constexpr uint16_t cmMergeSelected = 1303;
// "Selected" in the export's Verify box: the front window exports its own
// list in the format its info word names.
constexpr uint16_t cmExportSelected = 1304;
constexpr uint16_t cmInfo = 1400;
constexpr uint16_t cmBlurb = 1401;
// F1 and the status line's "F1 Help": the Keys window.
constexpr uint16_t cmKeysHelp = 1402;
// "Sort by..." (Window menu, F4): the front list window asks which column.
constexpr uint16_t cmSortBy = 1500;
// File/"Changes since...": compare the issue with an earlier one.
constexpr uint16_t cmChangesSince = 1520;
