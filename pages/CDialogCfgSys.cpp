/*
 * Builds the middleware settings form: four headed group boxes whose rows pair the catalogue
 * settings' editors, made and kept by m_settings, with their labels, plus an IVR flow file list
 * edited by hand. ShowCfg and UpdateCfg pass the catalogue settings through the base page and copy
 * the flow list to and from cfg.IvrFlows in list order. Find either hands over to the base page
 * or, when the focus is in the flow list, hides the flows that do not match; m_findingFlows keeps
 * that choice so FindStep, EndFind and GoToFound take the same branch. Index changes of the device
 * type box are passed on as the DeviceTypeChosen signal.
 */
#include "pages/CDialogCfgSys.h"

#include "config/catalogue/CfgSettings.h"
#include "config/data/CCfgData.h"
#include "controls/CBrowseEdit.h"
#include "controls/CDialogUnits.h"
#include "controls/CIndexCombo.h"
#include "controls/CIpAddressEdit.h"
#include "controls/RowStep.h"
#include "controls/UserMessage.h"
#include "pages/PageForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PageForm;

namespace {

constexpr int kTemplateHeight = 641;

/// An index setting's choices, as the catalogue names them.
QStringList OptionsOf(const char* key)
{
    // The options are copied in catalogue order, so entry i of the list names index value i;
    // DeviceTypeName relies on this.
    QStringList names;
    for (const char* option : CfgSettingOf(key).options)
        names << QString::fromUtf8(option);
    return names;
}

CBrowseEdit* NewBrowseEdit(CBrowseEdit::Mode mode, const QString& objectName)
{
    auto* edit = new CBrowseEdit(mode);
    edit->setObjectName(objectName);
    return edit;
}

// The columns of a section: label, gap, field, gap, what follows the field. The gaps are
// columns of their own so that they stay when a section has nothing after its fields, and
// the fields of all sections line up.
constexpr int kLabelColumn = 0;
constexpr int kFieldColumn = 2;
constexpr int kAfterColumn = 4;

/// One section of the form: a heading over rows of a label, a field and what follows it.
QGridLayout* NewSection(QWidget* form, const QString& heading, const QString& objectName,
                        const CDialogUnits& units)
{
    auto* group = new QGroupBox(heading, form);
    group->setObjectName(objectName);
    auto* grid = new QGridLayout(group);
    // No spacing of the grid's own, because the gaps are columns; spacing on top would widen every
    // gap.
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(units.Y(9));
    grid->setContentsMargins(units.X(7), units.Y(7), units.X(7), units.Y(9));
    // The columns before kFieldColumn and kAfterColumn are the gaps; a minimum width keeps them
    // even when no widget sits in them.
    grid->setColumnMinimumWidth(kFieldColumn - 1, units.X(4));
    grid->setColumnMinimumWidth(kAfterColumn - 1, units.X(4));
    // Only the field column stretches, so extra width goes to the fields while labels and what
    // follows keep their size.
    grid->setColumnStretch(kFieldColumn, 1);
    return grid;
}

QLabel* AddRow(QGridLayout* section, QLabel* caption, QWidget* field, QWidget* after = nullptr)
{
    // Each call starts a row below those in use, so rows appear in the order of the calls.
    const int row = section->rowCount();
    // The buddy lets the label's shortcut move the focus to its field.
    caption->setBuddy(field);
    section->addWidget(caption, row, kLabelColumn);
    section->addWidget(field, row, kFieldColumn);
    if (after)
        section->addWidget(after, row, kAfterColumn);
    return caption;
}

QLabel* NewUnit(const QString& objectName)
{
    auto* unit = new QLabel(QStringLiteral("(秒)"));
    unit->setObjectName(objectName);
    return unit;
}

} // namespace

CDialogCfgSys::CDialogCfgSys(const CCfgData& cfg, QWidget* parent) : CSettingsPage(kTemplateHeight, parent)
{
    setObjectName(QStringLiteral("CDialogCfgSys"));
    QWidget* form = Form();
    // Spacing is given in dialog units of the page's font, so the form scales with the font size.
    const CDialogUnits units(font());

    m_editFlowFile = NewBrowseEdit(CBrowseEdit::Mode::File, QStringLiteral("editFlowFile"));
    auto* addFlow = NewButton(QStringLiteral("添加"), QStringLiteral("btnAddFlow"));
    m_listFlows = new QListWidget;
    m_listFlows->setObjectName(QStringLiteral("listFlows"));
    m_listFlows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listFlows->setMinimumHeight(units.Y(64));
    GrowsWithWindow(m_listFlows);
    auto* delFlow = NewButton(QStringLiteral("删除"), QStringLiteral("btnDelFlow"));

    QGridLayout* cti = NewSection(form, QStringLiteral("CTI:"), QStringLiteral("groupCti"), units);
    QGridLayout* acd = NewSection(form, QStringLiteral("ACD:"), QStringLiteral("groupAcd"), units);
    QGridLayout* ivr = NewSection(form, QStringLiteral("IVR:"), QStringLiteral("groupIvr"), units);
    QGridLayout* other = NewSection(form, QStringLiteral("其它："), QStringLiteral("groupOther"), units);
    // Each setting's editor is made with its row; Tab follows the rows, each browse field's
    // button right after its field.
    QList<QWidget*> tabOrder;
    auto row = [this, &tabOrder](QGridLayout* section, const char* key, QWidget* after = nullptr) {
        QWidget* editor = m_settings.Add(key);
        tabOrder << m_settings.TabStops({key});
        // The caption is returned so the labels list below can measure it for the shared label
        // column.
        return AddRow(section, NewSettingLabel(key, editor), editor, after);
    };
    auto flowRow = [&] {
        // All five flow controls enter the tab order here, in this order, though the list and its
        // delete button are placed only after all the rows.
        tabOrder << QList<QWidget*>{m_editFlowFile, m_editFlowFile->BrowseButton(), addFlow, m_listFlows,
                                    delFlow};
        return AddRow(ivr, NewLabel(QStringLiteral("选择流程文件："), QStringLiteral("labelFlowFile")),
                      m_editFlowFile, addFlow);
    };
    // The elements of a braced list are evaluated left to right, so the rows and the tab order
    // follow the order written here.
    const QList<QLabel*> labels = {
        row(cti, "CtiAddr"),
        row(cti, "CtiPort"),
        row(cti, "RecType"),
        row(cti, "RecPath"),
        row(cti, "DevType"),
        row(acd, "AcdPort"),
        row(acd, "AgentLockedPeriod", NewUnit(QStringLiteral("labelAgentLockedPeriodUnit"))),
        row(acd, "PPType"),
        row(acd, "PPTime", NewUnit(QStringLiteral("labelPPTimeUnit"))),
        row(acd, "QueueType"),
        row(ivr, "LeaveWordPath"),
        row(ivr, "IvrFlowCount"),
        flowRow(),
        row(other, "LogPath"),
        row(other, "CallConcurrency"),
        row(other, "TtsType"),
        row(other, "TtsBufferPath"),
    };
    // The list has no label; its delete button stands beside its top.
    const int listRow = ivr->rowCount();
    // The list goes in the field column of the row after the flow file row, which is the last row
    // made in the IVR section.
    ivr->addWidget(m_listFlows, listRow, kFieldColumn);
    ivr->addWidget(delFlow, listRow, kAfterColumn, Qt::AlignTop);

    // The same columns in every section, so the fields line up down the whole form.
    int labelWidth = 0;
    // The widest label of all four sections becomes the label column's minimum everywhere; for
    // example labels of 80 and 120 pixels give every section a label column of 120.
    for (const QLabel* label : labels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    // The after column is as wide as the wider of the two flow buttons in every section.
    const int afterWidth = std::max(addFlow->sizeHint().width(), delFlow->sizeHint().width());
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(units.X(7), units.Y(7), units.X(7), units.Y(7));
    layout->setSpacing(units.Y(10));
    for (QGridLayout* section : {cti, acd, ivr, other}) {
        section->setColumnMinimumWidth(kLabelColumn, labelWidth);
        section->setColumnMinimumWidth(kAfterColumn, afterWidth);
        // The grid was installed on its group box, so its parent widget is the box that goes into
        // the form.
        layout->addWidget(section->parentWidget());
    }
    // The stretch takes the spare height, keeping the sections at the top of a tall form.
    layout->addStretch(1);

    SetTabOrder(tabOrder);
    // The DevType setting's editor must be a CIndexCombo for this cast, and DeviceType, to work.
    m_comboDevType = static_cast<CIndexCombo*>(m_settings.Editor("DevType"));

    connect(addFlow, &QPushButton::clicked, this, &CDialogCfgSys::OnAddFlow);
    connect(delFlow, &QPushButton::clicked, this, &CDialogCfgSys::OnDelFlow);
    connect(m_comboDevType, &QComboBox::currentIndexChanged, this, &CDialogCfgSys::DeviceTypeChosen);

    OnInitDialog();
    SetFirstField(m_settings.Editor("CtiAddr"));
    ShowCfg(cfg);
}

void CDialogCfgSys::ShowCfg(const CCfgData& cfg)
{
    CSettingsPage::ShowCfg(cfg);
    // Cleared first so that showing a store replaces the flows instead of adding to them.
    m_listFlows->clear();
    for (const std::string& flow : cfg.IvrFlows)
        m_listFlows->addItem(FromStore(flow));
}

CCfgDialog::FindCount CDialogCfgSys::Find(const FindQuery& query)
{
    // Decided anew at each Find from where the focus is; FindStep, EndFind and GoToFound follow
    // this choice until EndFind resets it.
    m_findingFlows = IsFocusedIn(m_listFlows);
    if (!m_findingFlows)
        return CSettingsPage::Find(query);
    int shown = 0;
    for (int row = 0; row < m_listFlows->count(); ++row) {
        QListWidgetItem* flow = m_listFlows->item(row);
        // QString::contains is true for an empty needle, so an empty query shows every flow.
        const bool match = flow->text().contains(query.text, Qt::CaseInsensitive);
        flow->setHidden(!match);
        shown += match ? 1 : 0;
    }
    // When there is no current flow or it has just been hidden, FindStep tries to move to a shown
    // one, so the selection does not stay on a hidden row.
    if (!m_listFlows->currentItem() || m_listFlows->currentItem()->isHidden())
        FindStep(true);
    BringIntoView(m_listFlows);
    // Shown and total: five flows of which two match give {2, 5}.
    return {shown, m_listFlows->count()};
}

void CDialogCfgSys::FindStep(bool forward)
{
    if (!m_findingFlows) {
        CSettingsPage::FindStep(forward);
        return;
    }
    const int count = m_listFlows->count();
    // Without a current row the start sits just outside the list: before the first row going
    // forward, after the last going back.
    const int from = m_listFlows->currentRow() >= 0 ? m_listFlows->currentRow() : (forward ? -1 : count);
    const int row = NextShownRow(from, count, forward,
                                 [this](int candidate) { return !m_listFlows->item(candidate)->isHidden(); });
    // A negative row means no shown flow was found; the current row is then left as it is.
    if (row >= 0)
        m_listFlows->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void CDialogCfgSys::EndFind()
{
    if (!m_findingFlows) {
        CSettingsPage::EndFind();
        return;
    }
    Find({});
    m_findingFlows = false;
    // The focus goes back to the list that was filtered.
    m_listFlows->setFocus(Qt::OtherFocusReason);
}

void CDialogCfgSys::GoToFound()
{
    if (m_findingFlows)
        m_listFlows->setFocus(Qt::OtherFocusReason);
    else
        CSettingsPage::GoToFound();
}

int CDialogCfgSys::DeviceType() const
{
    return m_comboDevType->Index();
}

QString CDialogCfgSys::DeviceTypeName(int type)
{
    // QStringList::value returns an empty string for any index out of range, negative ones
    // included.
    return OptionsOf("DevType").value(type);
}

void CDialogCfgSys::UpdateCfg(CCfgData& cfg)
{
    CSettingsPage::UpdateCfg(cfg);
    // Every row is saved, hidden ones too, so a filter still in place loses no flow; the store
    // gets the list's order.
    cfg.IvrFlows.clear();
    for (int row = 0; row < m_listFlows->count(); ++row)
        cfg.IvrFlows.push_back(ToStore(m_listFlows->item(row)->text()));
}

void CDialogCfgSys::OnAddFlow()
{
    // Compared exactly, case included, so two spellings of one path differing only in case are
    // both accepted.
    const QString flow = m_editFlowFile->text();
    if (flow.isEmpty())
        return;
    for (int row = 0; row < m_listFlows->count(); ++row) {
        if (m_listFlows->item(row)->text() == flow) {
            ShowNotice(this, "该流程已添加");
            return;
        }
    }
    m_listFlows->addItem(flow);
    // The field is emptied so that the same file is not added again by a second click.
    m_editFlowFile->clear();
}

void CDialogCfgSys::OnDelFlow()
{
    const QList<QListWidgetItem*> selected = m_listFlows->selectedItems();
    if (selected.isEmpty())
        return;
    // takeItem only removes the item from the list, so it must be deleted here; single selection
    // means at most one item is selected.
    delete m_listFlows->takeItem(m_listFlows->row(selected.front()));
    // The list would select the next flow; a second click must not delete that one too.
    m_listFlows->clearSelection();
}
