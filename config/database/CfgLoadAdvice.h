#pragma once

#include <string>

class IOtlConnection;
struct CfgLoadReport;

/// What to tell the user after a load that did not read every group whole, so that the window
/// does not just show empty pages: that the configuration tables are not there yet (and how
/// to make them), or which groups could not be read and that they cannot be saved until read
/// again. Empty after a load that read everything. Asks `db` which tables exist only when a
/// group is missing.
std::string CfgLoadAdvice(IOtlConnection& db, const CfgLoadReport& report);
