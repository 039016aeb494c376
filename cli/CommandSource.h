#pragma once

#include "db/CDsnSettings.h"

#include <string>

class QCommandLineOption;
class QCommandLineParser;

/// Where a command of the command line takes its data source, user and password from.
namespace CommandSource {

/// The environment variable a password may come from.
extern const char* const kPasswordVariable;

/// The data source, user and password to connect with: the options first, then the settings
/// the window stored; the password from the file `passwordFileOption` names, the environment,
/// the stored settings or the terminal, never from the command line itself. `noPassword`:
/// none was given and none could be asked for.
bool Resolve(const QCommandLineParser& parser, const QCommandLineOption& dsnOption,
             const QCommandLineOption& userOption, const QCommandLineOption& passwordFileOption,
             DsnValues& source, bool& noPassword, std::string& error);

} // namespace CommandSource
