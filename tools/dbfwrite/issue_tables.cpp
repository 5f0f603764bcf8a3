#include "dbfwrite/issue_tables.h"

const std::vector<DbfField>& AreasFields() {
    static const std::vector<DbfField> fields = {
        {"AREA_C", 3, 'C'}, {"DESC", 15, 'C'}, {"NARR", 30, 'C'}, {"FIDO", 40, 'C'}};
    return fields;
}

const std::vector<DbfField>& BoardsFields() {
    static const std::vector<DbfField> fields = {
        {"NAME", 30, 'C'},   {"NUMBER", 16, 'C'}, {"AREA_C", 3, 'C'}, {"BAUD", 4, 'C'},
        {"SPECIAL", 6, 'C'}, {"NETS", 5, 'C'},    {"MAIL", 3, 'C'},   {"SFWARE", 1, 'C'},
        {"SYSOP", 35, 'C'},  {"FIDO", 10, 'C'},   {"ILINK", 10, 'C'}, {"RSANET", 10, 'C'},
        {"HOURS", 11, 'C'},  {"INDEX", 5, 'N'}};
    return fields;
}

const std::vector<DbfField>& ControlFields() {
    // MONTH is numeric, so it is stored right-aligned (" 9").
    static const std::vector<DbfField> fields = {{"MONTH", 2, 'N'}, {"YEAR", 20, 'C'}};
    return fields;
}
