/*
 * Two table models for the import dialog's previews. ImportPreview holds a parsed delimited table
 * with one check flag per row. It caps the shown columns and decodes a cell through the book codec
 * only when the view asks for it, and only column 0 can be ticked. setTable clears every caption,
 * so captions are set after it. CardPreview shows records held elsewhere in four fixed columns,
 * and picks the first filled e-mail and phone of each.
 */
#include "exchange/ImportPreview.h"

#include "core/Codec.h"

#include <algorithm>

ImportPreview::ImportPreview(QObject *parent) : QAbstractTableModel(parent) {}

void ImportPreview::setTable(CsvImport::Table table, std::vector<bool> checks)
{
    beginResetModel();
    m_table = std::move(table);
    m_checks = std::move(checks);
    // Pads checks that are too short with unticked rows and cuts any extras, so any row can be
    // indexed: 3 checks for 5 rows leave rows 3 and 4 unticked.
    m_checks.resize(size_t(m_table.rowCount()), false);
    // Table columns past MaxColumns get no caption and no view column.
    m_columns = std::min(m_table.columnCount(), MaxColumns);
    m_captions = QStringList(m_columns, QString());
    endResetModel();
}

void ImportPreview::setCaption(int column, const QString &caption)
{
    // An out-of-range column is ignored, and an unchanged caption emits no header signal.
    if (column < 0 || column >= m_columns || m_captions[column] == caption)
        return;
    m_captions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int ImportPreview::checkedCount() const
{
    return int(std::count(m_checks.begin(), m_checks.end(), true));
}

int ImportPreview::rowCount(const QModelIndex &parent) const
{
    // A file without a delimiter has rows but no column to show them in.
    return parent.isValid() || m_columns == 0 ? 0 : m_table.rowCount();
}

int ImportPreview::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ImportPreview::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_codec.decode(m_table.cell(index.row(), index.column()));
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_checks[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ImportPreview::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check box of column 0 can be edited, and cell texts cannot.
    if (role != Qt::CheckStateRole || index.column() != 0 || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Any value other than Qt::Checked, PartiallyChecked included, unticks the row.
    m_checks[size_t(index.row())] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant ImportPreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return m_captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ImportPreview::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

CardPreview::CardPreview(QObject *parent) : QAbstractTableModel(parent) {}

// Only the pointer is kept: the vector must outlive the model, or be replaced by another setCards
// call first. A null pointer shows no rows.
void CardPreview::setCards(const std::vector<TEnreg> *cards, const QStringList &captions)
{
    beginResetModel();
    m_cards = cards;
    m_captions = captions;
    endResetModel();
}

int CardPreview::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_cards ? 0 : int(m_cards->size());
}

int CardPreview::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CardPreview::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TEnreg &r = (*m_cards)[size_t(index.row())];
    // The first of the texts of a kind that is filled.
    auto first = [&r, this](std::initializer_list<int> order) {
        for (const int s : order)
            if (!r.text(s).isEmpty())
                return m_codec.decode(r.text(s));
        return QString();
    };
    switch (index.column()) {
    case 0: return m_codec.decode(r.text(TEnreg::Name));
    case 1: return m_codec.decode(r.text(TEnreg::Surname));
    case 2:
        return first({TEnreg::EMail1, TEnreg::EMail2, TEnreg::EMail3, TEnreg::CompanyEMail1, TEnreg::CompanyEMail2,
                      TEnreg::CompanyEMail3});
    // Column 3, the last of the four, shows the first filled phone.
    default:
        return first({TEnreg::MobileNumber, TEnreg::PhoneNumber1, TEnreg::PhoneNumber2, TEnreg::PhoneNumber3,
                      TEnreg::WorkNumber, TEnreg::CompanyPhone, TEnreg::CompanyMobile});
    }
}

QVariant CardPreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections past the captions given fall back to the base class header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
