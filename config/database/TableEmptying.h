#pragma once

/// How a save empties a table before writing it: TRUNCATE, or DELETE where the statements
/// are to stay inside one transaction, which TRUNCATE would end.
enum class TableEmptying
{
    Truncate,
    Delete,
};
