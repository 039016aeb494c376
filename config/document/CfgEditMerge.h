#pragma once

#include "config/catalogue/CfgGroup.h"

struct CCfgData;

/// Puts on `read` (the database as read afresh) the edits that `edited` holds against
/// `before` (what the database held when the edits began) in `group`: each setting that
/// differs takes the edited value, each record list that differs the edited list whole; the
/// rest stays as read, so that a colleague's save of other fields shows.
void KeepCfgEdits(const CCfgData& before, const CCfgData& edited, CCfgData& read, CfgGroup group);
