/*
 * Keeps the extensions grid: one row per extension number in ascending order, with the number as
 * the row's data and the password as its value, next to m_storeOrder, the order in which numbers
 * go into the store. InitGrid fills both from a store; SetExtens resets passwords of listed
 * numbers in place and inserts new numbers at their sorted place, appending them to m_storeOrder.
 * SaveToCfg writes the rows back to cfg.Extens in m_storeOrder's order and drops numbers whose
 * rows are gone. Rows and PutRows exchange CSV rows with the grid through SaveToCfg and SetExtens.
 */
#include "pages/CGridExten.h"

#include "config/catalogue/CfgRecordTable.h"
#include "config/data/CCfgData.h"
#include "controls/CPropertyGridProperty.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

CGridExten::CGridExten(QWidget* parent) : CLineGrid(CsvList::Extensions, parent)
{
    setObjectName(QStringLiteral("gridExten"));
}

void CGridExten::InitGrid(const CCfgData& cfg, StoreOrder order)
{
    const RecordTable<tagExten>& table = ExtenTable();
    EnableHeaderCtrl(true, QString::fromUtf8(table.fields[0].label),
                     QString::fromUtf8(table.fields[1].label));
    EnableDescriptionArea(false, 2);
    SetNameColumnShare(3);
    RemoveAll();
    ExtenList extens;
    // AsSet keeps the order the numbers were added in; any other order takes the one ExtensInOrder
    // gives.
    if (order == StoreOrder::AsSet) {
        extens.reserve(cfg.Extens.GetCount());
        cfg.Extens.ForEachAsAdded(
            [&extens](int number, const std::string& password) { extens.emplace_back(number, password); });
    } else {
        extens = ExtensInOrder(cfg.Extens);
    }
    // The store order is recorded before the sort below, which only orders the rows shown.
    m_storeOrder.clear();
    m_storeOrder.reserve(extens.size());
    for (const auto& [number, password] : extens)
        m_storeOrder.push_back(number);
    // Rows must be in ascending number order, as LowerBound's binary search and SetExtens' inserts
    // need.
    std::sort(extens.begin(), extens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The map holds each number once, so every entry is a row of its own: added in one go.
    std::vector<std::unique_ptr<CPropertyGridProperty>> rows;
    rows.reserve(extens.size());
    for (const auto& [number, password] : extens)
        rows.push_back(NewRow(number, QString::fromStdString(password)));
    AddProperties(std::move(rows));
}

std::unique_ptr<CPropertyGridProperty> CGridExten::NewRow(int nExten, const QString& password)
{
    // The number is both the row's name and its data; FindById and LowerBound read the data.
    auto row = CPropertyGridProperty::NewValue(QString::number(nExten), password, {}, nExten);
    row->SetMaxCharacters(kExtenPasswordRoom);
    return row;
}

int CGridExten::LowerBound(int nExten) const
{
    // Finds the first row whose number is not below nExten: rows 100, 102, 105 and nExten 103 give
    // low 2 after middles 1 and 2.
    int low = 0;
    int high = GetPropertyCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (GetProperty(middle)->GetData() < nExten)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CGridExten::SetExten(int nExten, const QString& password)
{
    SetExtens({{nExten, password}});
}

void CGridExten::SetExtens(const std::vector<std::pair<int, QString>>& extens)
{
    std::vector<std::pair<int, QString>> added;
    std::unordered_set<int> adding;
    // A listed number gets every password given for it, the last one staying; a new number given
    // twice is added once, with its first password.
    for (const auto& [number, password] : extens) {
        if (CPropertyGridProperty* row = FindById(number)) {
            row->SetValue(password);
        } else if (adding.insert(number).second) {
            added.emplace_back(number, password);
            m_storeOrder.push_back(number);
        }
    }
    // Sorted so that new numbers sharing a position are next to each other and in order; with rows
    // 100 and 105, adding 107, 101 and 103 gives positions 1, 1 and 2, so 101 and 103 go in
    // together.
    std::sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Numbers that fall between the same two rows go in together.
    std::vector<std::pair<int, std::vector<std::unique_ptr<CPropertyGridProperty>>>> places;
    for (const auto& [number, password] : added) {
        const int position = LowerBound(number);
        if (places.empty() || places.back().first != position)
            places.emplace_back(position, std::vector<std::unique_ptr<CPropertyGridProperty>>());
        places.back().second.push_back(NewRow(number, password));
    }
    InsertScattered(std::move(places));
}

std::vector<CsvRow> CGridExten::Rows()
{
    CCfgData copy;
    SaveToCfg(copy);
    // A scratch store gives the rows in store order; SaveToCfg also trims m_storeOrder on the way.
    return Layout().rows(copy);
}

void CGridExten::PutRows(const std::vector<CsvRow>& rows)
{
    // The password's column is the one after the number's, as the header row shows them.
    const std::size_t number = Layout().idColumn;
    std::vector<std::pair<int, QString>> extens;
    extens.reserve(rows.size());
    // Each row needs the password's column after the number's; std::stoi throws on text that is
    // not a number or does not fit an int.
    for (const CsvRow& row : rows)
        extens.emplace_back(std::stoi(row[number]), QString::fromStdString(row[number + 1]));
    SetExtens(extens);
}

CPropertyGridProperty* CGridExten::FindById(int nExten) const
{
    return FindItemByData(nExten);
}

void CGridExten::SaveToCfg(CCfgData& cfg)
{
    // A number listed more than once counts at its last place only: [5, 7, 5] writes 7 and then 5.
    std::unordered_map<int, std::size_t> lastPlace;
    lastPlace.reserve(m_storeOrder.size());
    for (std::size_t place = 0; place < m_storeOrder.size(); ++place)
        lastPlace[m_storeOrder[place]] = place;
    CExtenMap& extens = cfg.Extens;
    extens.RemoveAll();
    std::vector<int> kept;
    kept.reserve(static_cast<std::size_t>(GetPropertyCount()));
    for (std::size_t place = 0; place < m_storeOrder.size(); ++place) {
        const int number = m_storeOrder[place];
        if (lastPlace[number] != place)
            continue;
        // A number without a row was deleted from the grid, so it is left out of the store and out
        // of the kept order.
        if (const CPropertyGridProperty* row = FindById(number)) {
            extens.SetAt(number, row->GetValue().toStdString());
            kept.push_back(number);
        }
    }
    // What was deleted for good need not be remembered any longer.
    m_storeOrder = std::move(kept);
}
