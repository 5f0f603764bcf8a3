// The layouts of an issue's three tables, for everything that writes them:
// mkissue, the test fixtures and the benchmarks.
#pragma once

#include <vector>

#include "dbfwrite/dbf_writer.h"

// areas.dbf: AREA_C C3, DESC C15, NARR C30, FIDO C40.
const std::vector<DbfField>& AreasFields();
// bbs.dbf: the board columns of model/board_columns.h, in their order.
const std::vector<DbfField>& BoardsFields();
// control.dbf: MONTH N2, YEAR C20.
const std::vector<DbfField>& ControlFields();
