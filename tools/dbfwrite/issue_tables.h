// The layouts of an issue's three tables, for everything that writes them:
// mkissue, the test fixtures and the benchmarks.
#pragma once

#include <vector>

#include "dbfwrite/dbf_writer.h"

// areas.dbf: AREA_C C3, DESC C15, NARR C30, FIDO C40.
const std::vector<DbfField>& AreasFields();
// bbs.dbf: NAME C30, NUMBER C16, AREA_C C3, BAUD C4, SPECIAL C6, NETS C5, MAIL C3, SFWARE C1,
// SYSOP C35, FIDO C10, ILINK C10, RSANET C10, HOURS C11, INDEX N5.
const std::vector<DbfField>& BoardsFields();
// control.dbf: MONTH N2, YEAR C20.
const std::vector<DbfField>& ControlFields();
