#pragma once

#include "config/catalogue/CfgRecordField.h"

#include <cstddef>
#include <string>
#include <vector>

/// How a cell reads as a value of a column.
enum class CellSpelling
{
    Good,
    /// A number outside the column's options: kept only where the record holds it already.
    Unusual,
    Bad,
};

/// One column of a list's CSV file, read from the record kind's description.
struct CsvColumn
{
    /// The name the grids give the field: the header a file is written with.
    std::string label;
    /// Other headers read as this column: the field's column, its key in a configuration file.
    std::vector<std::string> aliases;
    FieldKind kind = FieldKind::Text;
    /// A text: the most bytes of UTF-8 it may have, and the most characters (0: no limit).
    std::size_t roomBytes = 0;
    std::size_t roomChars = 0;
    /// A number: the least and the most it may be.
    long long minimum = 0;
    long long maximum = 0;
    /// A number or flag: the values it may take (empty: any number in range).
    std::vector<std::string> options;
    /// Part of the key that tells the records apart: required in every file.
    bool identifies = false;
    /// Numbered by the database: written in a file, never read from one.
    bool numbered = false;

    /// `cell` as the database spells a value of this column, going to `spelled`; `why` names
    /// the value and what the column takes when it is not Good.
    CellSpelling Spell(const std::string& cell, std::string& spelled, std::string& why) const;
};
