/*
 * Lets the user name a file for a special list's lines, then writes them there. ExportSpecial asks
 * through the dialog and refuses a blank name. It then turns the name from code page 437 into a
 * path in the locale's encoding and hands that path to WriteSpecialText. A failed outcome becomes
 * one error text, built from the name as typed. Recode does the conversion with iconv when the
 * locale is not UTF-8.
 */
#include "app/special/special_export_ui.h"

#include <iconv.h>
#include <langinfo.h>

#include <memory>
#include <optional>
#include <string>

#include "base/utf8.h"
#include "export/module/host_path.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/message_box.h"

namespace {

// The UTF-8 text in the codeset, or nothing when a character has no place
// in it.
std::optional<std::string> Recode(const std::string& utf8, const char* codeset) {
    iconv_t cd = ::iconv_open(codeset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Room is four bytes per input byte plus 16; should it fill, iconv fails with E2BIG and the
    // result is nothing.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    // The second call, with null input, writes any closing shift sequence that a stateful codeset
    // needs.
    const bool ok = ::iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
                    ::iconv(cd, nullptr, nullptr, &to, &toLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    // toLeft is the unused tail, so cutting it off keeps only the converted bytes.
    out.resize(out.size() - toLeft);
    return out;
}

bool IsBlank(std::string_view name) {
    // An empty name is blank too, since no non-space is found.
    return name.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

bool ExportSpecialDialog(ui::Application& host, std::string& fileName) {
    ui::Dialog d(ui::Rect(19, 2, 45, 11), "Export Special");
    auto* input = d.Insert(std::make_unique<ui::InputLine>(ui::Rect(5, 3, 20, 4), kSpecialNameMax));
    d.Insert(std::make_unique<ui::Label>(ui::Rect(2, 2, 18, 3), "Output Filename", input));
    d.Insert(std::make_unique<ui::Button>(ui::Rect(2, 5, 12, 7), "~O~k", ui::cmOK, ui::bfDefault));
    d.Insert(std::make_unique<ui::Button>(ui::Rect(14, 5, 24, 7), "~C~ancel", ui::cmCancel));
    input->SetText(fileName);
    input->Focus();
    if (host.ExecView(d) != ui::cmOK) return false;
    fileName = input->Text();
    return true;
}

std::string SpecialExportPath(std::string_view typed) {
    std::string utf8 = HostPathFromCp437(typed);
    if (utf8.size() == typed.size()) return utf8;  // plain ASCII is the same everywhere
    const char* codeset = ::nl_langinfo(CODESET);
    // A null or UTF-8 codeset needs no step beyond the UTF-8 path.
    if (codeset == nullptr || utf8::IsUtf8Codeset(codeset)) return utf8;
    // A character the locale cannot spell keeps its UTF-8 form: the file
    // still gets a name that shows the character somewhere.
    return Recode(utf8, codeset).value_or(utf8);
}

std::string SpecialExportText(const std::string& name, const TOutputOutcome& outcome) {
    if (outcome) return {};
    // A refusal to overwrite an issue file has its own text, without the name.
    if (outcome.Refusal == TOutputRefusal::IssueFile) return kIssueFileError;
    // For example, "spec.txt" with Incomplete set gives "spec.txt is incomplete".
    return name + (outcome.Incomplete ? " is incomplete" : " could not be created");
}

void ExportSpecial(ui::Application& host, const TSpecialLines& lines, const TIssue& issue) {
    std::string name = kSpecialDefaultName;
    if (!ExportSpecialDialog(host, name)) return;
    if (IsBlank(name)) {
        ShowErrorBox(host, kSpecialNoName);
        return;
    }
    // The typed name is converted once; those bytes are checked and written.
    const TOutputOutcome outcome = WriteSpecialText(SpecialExportPath(name), lines, issue);
    // The box names the file as typed, not by the converted path.
    if (!outcome) ShowErrorBox(host, SpecialExportText(name, outcome));
}
