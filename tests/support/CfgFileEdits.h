#pragma once

#include <QByteArray>
#include <QStringList>
#include <string>
#include <vector>

struct CCfgData;

/// The configuration file of `cfg`, as an export writes it.
QByteArray CfgJson(const CCfgData& cfg);

/// The configuration file of `cfg` with each "path=value" of `edits` applied, in order. The
/// path names a value ("lines/SipAccounts/0/account"; the index just past an array's end
/// appends); the value is JSON ("\"text\"", 7), or `<remove>`, or for an array `<reversed>`
/// or `<append first>` (a copy of its first element appended).
QByteArray EditedCfgJson(const CCfgData& cfg, const QStringList& edits);

/// The first of `texts`, empty when there is none: for a failure's message.
std::string FirstOf(const std::vector<std::string>& texts);
