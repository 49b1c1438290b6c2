#pragma once
// The workbook reader as its users see it: Open, GetSheet, Row, LastCol, Col.

#include "xlsparser/xls/workbook.h"
#include "xlsparser/xls/worksheet.h"
