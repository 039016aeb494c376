#pragma once

#include <string>

/// Why a text changed from `before` to `after` looks like what a spreadsheet does to a cell on
/// its way through it rather than what the user meant: leading zeros dropped, a text taken
/// for a number and written back as one, a tab or a line break turned into a space. Empty
/// when it does not.
std::string SpreadsheetDamage(const std::string& before, const std::string& after);
