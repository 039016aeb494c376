/*
 * Helpers that build and read the record grids' groups. Each group's item data is the record ID,
 * and every value row copies that ID from its group, so a group must come from NewGroup before
 * rows are added to it. Saving reads the rows back by position, so the order of the Add calls
 * fixes which field TextAt returns at each position.
 */
#include "pages/CRecordGrid.h"

#include "controls/CPropertyGridProperty.h"
#include "db/DecimalText.h"

#include <limits>

CPropertyGridProperty* CRecordGrid::FindById(int nId) const
{
    return FindItemByData(nId);
}

void CRecordGrid::PrepareGrid(int nameShareDivisor, bool descriptionArea)
{
    EnableHeaderCtrl(false);
    SetNameColumnShare(nameShareDivisor);
    EnableDescriptionArea(descriptionArea, 2);
}

std::unique_ptr<CPropertyGridProperty> CRecordGrid::NewGroup(const QString& captionFormat, int nId)
{
    // The ID fills %1 in the caption and also becomes the group's item data, which FindById and
    // IdOf later read.
    return CPropertyGridProperty::NewGroup(captionFormat.arg(nId), nId);
}

void CRecordGrid::AddText(CPropertyGridProperty& group, const QString& label, const std::string& text,
                          int roomBytes, const QString& description)
{
    // The row takes its group's item data, so any row leads back to its record's ID.
    auto row =
        CPropertyGridProperty::NewValue(label, QString::fromStdString(text), description, group.GetData());
    // Zero or a negative room sets no byte limit.
    if (roomBytes > 0)
        row->SetMaxUtf8Bytes(roomBytes);
    group.AddSubItem(std::move(row));
}

void CRecordGrid::AddNumber(CPropertyGridProperty& group, const QString& label, int value, int minimum,
                            int maximum, const QString& description)
{
    auto row = CPropertyGridProperty::NewValue(label, QString::number(value), description, group.GetData());
    row->SetIntegerRange(minimum, maximum);
    group.AddSubItem(std::move(row));
}

void CRecordGrid::AddChoice(CPropertyGridProperty& group, const QString& label, const QString& value,
                            const QStringList& options, const QString& description)
{
    auto row = CPropertyGridProperty::NewValue(label, value, description, group.GetData());
    for (const QString& option : options)
        row->AddOption(option);
    group.AddSubItem(std::move(row));
}

std::string CRecordGrid::TextAt(const CPropertyGridProperty& group, int position)
{
    // The position must name an existing row; the pointer is used unchecked.
    return group.GetSubItem(position)->GetValue().toStdString();
}

int CRecordGrid::IdOf(const CPropertyGridProperty& group)
{
    return static_cast<int>(group.GetData());
}
