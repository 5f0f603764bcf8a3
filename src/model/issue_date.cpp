/*
 * Reads an issue's month and year from the first row of control.dbf, with the month text parsed by
 * ParseMonth.
 */
#include "model/issue_date.h"

#include "table/dbf_table.h"

int ParseMonth(std::string_view text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // The stop above 1000 keeps value from overflowing. " 7" gives 7, while "1a" and "12 " (a
        // trailing blank) give 0.
        if (c < '0' || c > '9' || value > 1000) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<TIssueDate> ReadIssueDate(const TIssue& issue, TOsFailure* failure) {
    TDbfTable table(issue.Path(TIssueFile::Control));
    table.Open();
    if (table.Status == TDbfStatus::Ok) table.First();
    // Only a system failure is reported; other failures just give no date.
    if (table.Status == TDbfStatus::OsError && failure != nullptr) *failure = table.Failure();
    if (table.Status != TDbfStatus::Ok) return std::nullopt;
    TIssueDate date;
    date.Month = ParseMonth(table.GetField("MONTH"));
    date.Year = table.GetField("YEAR");
    table.Close();
    return date;
}
