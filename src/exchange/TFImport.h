#pragma once

#include "exchange/CsvImport.h"
#include "settings/LanguageTarget.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class ImportPreview;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The import dialog: a source file, the delimiter, the encoding and quoting
// options, and a preview of the file with a check box per row. A click on a
// column header gives the column the field caption chosen in the combo box.
// Every change of the file, the delimiter, the encoding or the options
// parses the file again and drops the captions and check marks given so
// far. A vCard file named in the same box is read as cards instead: the
// preview then says how many contacts it holds.
//
// The dialog reads and shows; its owner appends what records() gives once
// exec() returns Accepted.
class TFImport : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    explicit TFImport(QWidget *parent = nullptr);

    void applyLanguage(const Texts &texts) override;

    // What opening does: an empty file box and preview; the delimiter box
    // keeps its text from the last use.
    void FormShow();

    // The contacts OK takes: the checked rows of a delimited file, or the
    // cards of a vCard file.
    std::vector<TEnreg> records() const;

    // Field caption n (1 to 48) of the language applied.
    QString fieldCaption(int n) const { return m_fieldCaptions[size_t(n - 1)]; }
    // The fields the columns fill, as their captions name them (0: none).
    std::vector<int> columnFields() const;

    QLineEdit *fileEdit() const { return m_file; }
    QToolButton *browseButton() const { return m_browse; }
    QLineEdit *delimiterEdit() const { return m_delimiter; }
    QComboBox *fieldBox() const { return m_fields; }
    QComboBox *encodingBox() const { return m_encoding; }
    QCheckBox *quotedBox() const { return m_quoted; }
    QCheckBox *headingsBox() const { return m_headings; }
    QTableView *view() const { return m_view; }
    ImportPreview *preview() const { return m_preview; }
    QLabel *noticeLabel() const { return m_notice; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QString text(const char *key) const;
    void browse();
    // The file box changed: read the file afresh, with a guessed encoding.
    void loadFile();
    void encodingChanged(const QString &name);
    // The delimiter changed: the quoting default follows it.
    void delimiterChanged();
    void parse();
    void assignColumn(int column);
    void showNotice();
    void ButtonOKClick();

    QLineEdit *m_file, *m_delimiter;
    QToolButton *m_browse;
    QComboBox *m_fields, *m_encoding;
    QCheckBox *m_quoted, *m_headings;
    QTableView *m_view;
    ImportPreview *m_preview;
    QLabel *m_fileLabel, *m_delimiterLabel, *m_fieldsLabel, *m_encodingLabel, *m_notice, *m_format, *m_picture;
    QPushButton *m_ok, *m_cancel;
    std::array<QString, 48> m_fieldCaptions;

    std::optional<CsvImport::Source> m_source;
    std::optional<std::vector<TEnreg>> m_cards;
    qsizetype m_cardsReplaced = 0;
    // The dialog's own texts of the language applied, by key.
    QHash<QString, QString> m_words;
};
