/*
 * Creates the three group tiles on the form and keeps them in m_tiles, indexed by group; each
 * click is passed on as Chosen with that tile's group. The constructor gives each tile a name, a
 * text and a first geometry. Init, which must follow it, switches the tiles to images, sizes each
 * to its image and chains them left to right. Select and Mark change only a tile's images, or its
 * mark and tooltip.
 */
#include "app/CGroupTiles.h"

#include "config/catalogue/CfgGroups.h"
#include "controls/CButtonST.h"
#include "controls/CDialogUnits.h"

#include <QImage>

namespace {

struct GroupImages
{
    const char* in;
    const char* out;
};

// Rows are indexed by the group's enum value, as m_tiles is.
constexpr GroupImages kGroupImages[] = {
    {":/images/btn_sys_in.png", ":/images/btn_sys_out.png"},
    {":/images/btn_dev_in.png", ":/images/btn_dev_out.png"},
    {":/images/btn_line_in.png", ":/images/btn_line_out.png"},
};

// Pure black is passed as the transparent colour of both images.
const QRgb kTransparent = qRgb(0, 0, 0);

} // namespace

CGroupTiles::CGroupTiles(QWidget* form, const CDialogUnits& units) : QObject(form)
{
    const char* const names[][2] = {{"中间件", "btnSys"}, {"设备", "btnDev"}, {"线路", "btnLine"}};
    // Left edges in dialog units, each tile 64 units wide; Init moves every tile after the first.
    const int lefts[] = {0, 64, 127};
    for (CfgGroup group : kCfgGroups) {
        // The enum value indexes names, lefts and m_tiles, so every group in kCfgGroups must be 0,
        // 1 or 2.
        const auto index = static_cast<std::size_t>(group);
        auto* tile = new CButtonST(form);
        tile->setObjectName(QString::fromLatin1(names[index][1]));
        tile->setText(QString::fromUtf8(names[index][0]));
        tile->setGeometry(units.Rect(lefts[index], 0, 64, 14));
        connect(tile, &CButtonST::clicked, this, [this, group] { Q_EMIT Chosen(group); });
        m_tiles[index] = tile;
    }
}

void CGroupTiles::Init()
{
    CButtonST* previous = nullptr;
    for (CfgGroup group : kCfgGroups) {
        CButtonST* tile = Tile(group);
        tile->SetTransparent();
        tile->SetBorder(false, true);
        Select(group, false);
        tile->FitToImage();
        // Each later tile starts one pixel past the previous tile's right edge, at its top: a
        // previous tile spanning x 0 to 79 puts the next at x 80.
        if (previous)
            tile->move(previous->geometry().right() + 1, previous->y());
        previous = tile;
    }
}

void CGroupTiles::Select(CfgGroup group, bool selected)
{
    const GroupImages& images = kGroupImages[static_cast<std::size_t>(group)];
    // The selected group shows its in-image whether or not the mouse is over it.
    const QImage out = selected ? QImage() : QImage(QString::fromLatin1(images.out));
    Tile(group)->SetImages(QImage(QString::fromLatin1(images.in)), kTransparent, out, kTransparent);
}

void CGroupTiles::Mark(CfgGroup group, bool unsaved)
{
    CButtonST* tile = Tile(group);
    tile->SetMarked(unsaved);
    tile->setToolTip(unsaved ? QStringLiteral("有尚未保存的修改") : QString());
}

int CGroupTiles::Right() const
{
    // The lines tile is placed rightmost, at left 127, and Init keeps that order.
    return Tile(CfgGroup::Lines)->geometry().right();
}
