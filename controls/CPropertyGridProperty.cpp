/*
 * Builds grid rows and changes them. The factories make group and value rows, and a group takes
 * its sub-rows before it joins a model. The value and problem setters tell the row's model, once
 * it has one, so views repaint the row.
 */
#include "controls/CPropertyGridProperty.h"

#include "controls/CPropertyGridModel.h"

#include <QtGlobal>

CPropertyGridProperty::CPropertyGridProperty(bool group, const QString& name, const QString& value,
                                             const QString& description, qint64 data)
    : m_group(group), m_name(name), m_value(value), m_description(description), m_data(data)
{
}

CPropertyGridProperty::~CPropertyGridProperty() = default;

std::unique_ptr<CPropertyGridProperty> CPropertyGridProperty::NewGroup(const QString& caption, qint64 data)
{
    return std::unique_ptr<CPropertyGridProperty>(new CPropertyGridProperty(true, caption, {}, {}, data));
}

std::unique_ptr<CPropertyGridProperty> CPropertyGridProperty::NewValue(const QString& name,
                                                                       const QString& value,
                                                                       const QString& description,
                                                                       qint64 data)
{
    return std::unique_ptr<CPropertyGridProperty>(
        new CPropertyGridProperty(false, name, value, description, data));
}

void CPropertyGridProperty::SetValue(const QString& value)
{
    // Setting the same text again does nothing, so views get no needless repaint.
    if (value == m_value)
        return;
    m_value = value;
    // A row not yet in a grid only stores the value; the model's Attach sets m_model on insertion.
    if (m_model)
        m_model->ValueChanged(this);
}

void CPropertyGridProperty::SetProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    if (m_model)
        m_model->ValueChanged(this);
}

void CPropertyGridProperty::AddSubItem(std::unique_ptr<CPropertyGridProperty> item)
{
    // Sub-rows go in before the group is inserted: the model announces a group's sub-rows only
    // along with the group, and Attach gives them their model then.
    Q_ASSERT(m_group && !m_model);
    item->m_parent = this;
    // The sub-row's position among its siblings, which the model's indexes use.
    item->m_row = static_cast<int>(m_subItems.size());
    m_subItems.push_back(std::move(item));
}

void CPropertyGridProperty::AddOption(const QString& option)
{
    m_options << option;
}
