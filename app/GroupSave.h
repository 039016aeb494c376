#pragma once

#include "config/catalogue/CfgGroup.h"

class CCfgDocument;
class IOtlConnection;
class QWidget;

/// Saves `group` of `document`'s store through `db`, the window held busy meanwhile: a colleague's change
/// since is shown and asked about over `window`, and the outcome is told, `success` or
/// `failure` followed by why. True when the group was written.
bool SaveGroupAsking(QWidget* window, IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                     const char* success, const char* failure);
