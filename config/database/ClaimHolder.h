#pragma once

#include <string>

class IOtlConnection;

/// Who holds a save's claim of a group on a cluster, as the claim row keeps it: the account,
/// this machine's host name and the operating-system user, for a colleague to read, then
/// after kMark the mark of the program's connection, the same for the whole life of the
/// program however often it logs in again, so that it can take back a claim it left (a save
/// cut off with its node).
namespace ClaimHolder {

constexpr char kMark = '#';

/// The SQL expression of what the claim row keeps for a save through `db`: the account comes
/// from the server.
std::string Expression(IOtlConnection& db);
/// What of `savedBy` a refusal names: all before the mark.
std::string Shown(const std::string& savedBy);
/// An SQL expression: whether `column` was written through `db` by this program.
std::string Ours(const std::string& column, IOtlConnection& db);

} // namespace ClaimHolder
