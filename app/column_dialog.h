#pragma once

#include <optional>
#include <string>

#include "io/data_file.h"

class QWidget;

// Asks which of a file's numeric columns give x, y and the uncertainty dy of y: three lists of
// the header's names ("Spalte N" where there is none), the columns read first preselected; the
// third starts with "keine" (no uncertainties), chosen unless a dy column was found. Enter takes
// the choice, Escape cancels. Returns the columns by number, or nullopt when cancelled.
//
//   const DataFileResult file = ReadDataFile(path);
//   if (file.numericColumns.size() > 2)
//     if (const auto choice = AskForColumns(this, file, path)) file = ReadDataFile(path, *choice);
// A row-name column of dates (file.rowNameDates) is offered for x only, as "0"; so are the
// columns of dates.
std::optional<ColumnChoice> AskForColumns(QWidget* parent, const DataFileResult& file,
                                          const std::string& fileName);

// Asks how the file's dates "nn/nn/yyyy" read, where none of its values decides it: the reader's
// message and the file's first lines, then "Tag zuerst" or "Monat zuerst". nullopt when
// cancelled.
std::optional<DateOrder> AskForDateOrder(QWidget* parent, const std::string& path,
                                         const std::string& message);
