#pragma once

#include "config/catalogue/CfgGroup.h"

#include <QObject>
#include <array>

class CButtonST;
class CDialogUnits;
class QWidget;

/// The three group tiles over the banner, in a row from the window's top-left corner: the
/// selected one shows its pressed image, one with unsaved edits a mark. Clicked, a tile asks
/// for its group.
class CGroupTiles : public QObject
{
    Q_OBJECT

public:
    CGroupTiles(QWidget* form, const CDialogUnits& units);

    /// Sets the images and lays the tiles out, none selected.
    void Init();
    /// Shows `group` as selected or not.
    void Select(CfgGroup group, bool selected);
    /// Marks the tile of `group` as holding unsaved edits, or not.
    void Mark(CfgGroup group, bool unsaved);
    /// The right edge of the row.
    int Right() const;

Q_SIGNALS:
    /// The tile of `group` was clicked.
    void Chosen(CfgGroup group);

private:
    CButtonST* Tile(CfgGroup group) const { return m_tiles[static_cast<std::size_t>(group)]; }

    std::array<CButtonST*, 3> m_tiles{};
};
