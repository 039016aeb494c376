#pragma once

#include <QtGlobal>
#include <vector>

/// Where the user is in a property grid, told by the rows' item data so that it outlives the
/// rows themselves: the current row (a sub-row by its place in its group), the column of the
/// current cell, the selected top-level rows and how far the rows are scrolled.
struct GridPlace
{
    bool hasCurrent = false;
    qint64 currentData = 0;
    /// The current top-level row's position, for the nearest row when it is gone.
    int currentRow = 0;
    /// The current sub-row's place in its group; -1 for a top-level row.
    int currentSubRow = -1;
    int currentColumn = 0;
    std::vector<qint64> selected;
    int scrolled = 0;
};
