/*
 * Holds the field layouts of areas.dbf, bbs.dbf and control.dbf as function-local statics. Each is
 * built on its first call and returned by reference, so every writer shares one copy.
 */
#include "dbfwrite/issue_tables.h"

#include <string>

#include "model/board_columns.h"

const std::vector<DbfField>& AreasFields() {
    static const std::vector<DbfField> fields = {
        {"AREA_C", 3, 'C'}, {"DESC", 15, 'C'}, {"NARR", 30, 'C'}, {"FIDO", 40, 'C'}};
    return fields;
}

const std::vector<DbfField>& BoardsFields() {
    static const std::vector<DbfField> fields = [] {
        std::vector<DbfField> all;
        // One field per board column, in kBoardColumns order, with its name, width and type.
        for (const TBoardColumn& c : kBoardColumns)
            all.push_back({std::string(c.name), c.width, c.type});
        return all;
    }();
    return fields;
}

const std::vector<DbfField>& ControlFields() {
    // MONTH is numeric, so it is stored right-aligned (" 9").
    static const std::vector<DbfField> fields = {{"MONTH", 2, 'N'}, {"YEAR", 20, 'C'}};
    return fields;
}
