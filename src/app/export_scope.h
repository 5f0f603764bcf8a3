// Whether an export applies to the whole board table or to the front window,
// and the export of the whole table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/scope_rule.h"
#include "export/export.h"
#include "model/bbs_record.h"
#include "model/board_view.h"
#include "model/issue.h"
#include "ui/window.h"
#include "widgets/progress.h"

// The "Verify" box; its two buttons end it with their own commands.
class TScopeDialog : public ui::Dialog {
  public:
    TScopeDialog();
    void HandleEvent(ui::Event& event) override;
};

// 1300 (All), 1301 (Selected) or 11 (cancelled).
uint16_t AskScope(ui::Application& host);

// The "Verify" box's answer as a scope: All, Selected or Cancelled.
TScopeChoice AskExportScope(ui::Application& host);

// Every live row of the bbs.dbf in table order, duplicates included,
// through the export driver; the outcome is reported.
void ExportAll(const TAppContext& context, TExportFormat format);

// ExportList with the "Export" progress box: past a moment it shows the
// boards written, and Esc can stop a built-in writer, whose file is then
// dropped and the earlier one kept. Returns what ExportList returns.
std::optional<TExportOutcome> RunExport(const TAppContext& context, TExportFormat format,
                                        TBoardView boards, const TProgressTiming& timing = {});

// Shows an export's outcome. A partial export (of a table cut short) says
// that its file holds only the boards that could be read. A failure of the
// system on a file of the issue ends the application's run instead.
void ReportExport(ui::Application& host, const TExportOutcome& outcome, bool partial = false);

// The outcome of a partial export that was written: the file name and this,
// said after the damaged-table box.
inline constexpr const char* kPartialExportTail = " holds only those boards";
std::string PartialExportText(std::string_view fileName);

// Runs the rule for an export: the whole table, or "Selected", which sends
// cmExportSelected with the format on to the front window.
void ExportScopeRule(TAppContext& context, TExportFormat format);
