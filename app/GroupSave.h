#pragma once

#include "config/catalogue/CfgGroup.h"

class CCfgDocument;
class QWidget;

/// Saves `group` of `document`'s store, the window held busy meanwhile: a colleague's change
/// since is shown and asked about over `window`, and the outcome is told, `success` or
/// `failure` followed by why. True when the group was written.
bool SaveGroupAsking(QWidget* window, CCfgDocument& document, CfgGroup group, const char* success,
                     const char* failure);
