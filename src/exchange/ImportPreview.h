#pragma once

#include "exchange/CsvImport.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The import dialog's preview of a delimited file: one row per row of the
// table, a check box in the first column, and one caption per column that
// names the field the column fills. Cells are cut from the table only when
// the view asks for them, so a file of 100,000 lines shows at once.
class ImportPreview : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A line of nothing but delimiters can ask for thousands of columns;
    // the preview shows this many, and columns past them fill nothing.
    static constexpr int MaxColumns = 256;

    explicit ImportPreview(QObject *parent = nullptr);

    // Shows a new table: every check mark and caption of the last one goes.
    void setTable(CsvImport::Table table, std::vector<bool> checks);
    const CsvImport::Table &table() const { return m_table; }

    void setCaption(int column, const QString &caption);
    void setCodec(BookCodec codec) { m_codec = codec; }
    QString caption(int column) const { return m_captions.value(column); }
    const QStringList &captions() const { return m_captions; }

    bool isChecked(int row) const { return m_checks[size_t(row)]; }
    const std::vector<bool> &checks() const { return m_checks; }
    int checkedCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    CsvImport::Table m_table;
    std::vector<bool> m_checks;
    QStringList m_captions;
    int m_columns = 0;
    BookCodec m_codec;
};

// The import dialog's preview of a vCard file: one row per contact read,
// with the texts a user knows a card by.
class CardPreview : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CardPreview(QObject *parent = nullptr);

    // The contacts to show, and the captions of the four columns: first
    // name, surname, e-mail and phone.
    void setCards(const std::vector<TEnreg> *cards, const QStringList &captions);
    void setCodec(BookCodec codec) { m_codec = codec; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<TEnreg> *m_cards = nullptr;
    QStringList m_captions;
    BookCodec m_codec;
};
