#pragma once

#include "config/database/CCfgHistory.h"

#include <string>
#include <vector>

/// The change history as the console prints it.
namespace HistoryText {

/// One line per entry, newest first: number, time, account, machine and user, group, kind,
/// the first change and how many there are, the note.
std::string List(const std::vector<CCfgHistory::Entry>& entries);

} // namespace HistoryText
