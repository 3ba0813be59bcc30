#pragma once

#include "book/ColumnRoles.h"
#include "exchange/CsvImport.h"
#include "exchange/VCardReader.h"
#include "settings/LanguageTarget.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class CardPreview;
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
// far. Reading a file guesses its delimiter and quoting from its first
// lines and shows them in their boxes; the user may change both. A vCard
// file named in the same box is read as cards instead: the preview then
// lists them by name, e-mail and phone.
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
    // The code page of the book the contacts are for: files are read into
    // it, and the preview shows its texts.
    void setCodec(BookCodec codec);

    // The contacts OK takes: the checked rows of a delimited file, or the
    // cards of a vCard file. `toNotes` gets how many values went to the
    // notes for want of a free field of their kind.
    std::vector<TEnreg> records(int *toNotes = nullptr) const;

    // What an import of the file says besides the contacts added: values
    // sent to the notes, values not kept, cards that held nothing,
    // characters replaced; one sentence each, in the language applied.
    QStringList notices(int toNotes) const;
    // The status bar's line after OK: the contacts added and the notices.
    QString summary(int added, int toNotes) const;

    // Field caption n (1 to 48) of the language applied.
    QString fieldCaption(int n) const { return m_fieldCaptions[size_t(n - 1)]; }
    // The fields the columns fill, as their captions name them (0: none).
    std::vector<int> columnFields() const;
    // What the columns hold: the roles the file's headings gave them, or
    // the field the user gave a column by its header.
    std::vector<ColumnRoles::Role> columnRoles() const;
    // The delimiter the box stands for: its first character, or a tab.
    char delimiter(bool *ok = nullptr) const;

    QLineEdit *fileEdit() const { return m_file; }
    QToolButton *browseButton() const { return m_browse; }
    QLineEdit *delimiterEdit() const { return m_delimiter; }
    QComboBox *delimiterBox() const { return m_delimiterBox; }
    QLabel *hintLabel() const { return m_hint; }
    CardPreview *cardPreview() const { return m_cardPreview; }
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
    // Values of the cards read that went to the notes.
    int cardsToNotes() const { return m_cardCounts.toNotes; }
    void ButtonOKClick();

    QLineEdit *m_file, *m_delimiter;
    QComboBox *m_delimiterBox;
    QToolButton *m_browse;
    QComboBox *m_fields, *m_encoding;
    QCheckBox *m_quoted, *m_headings;
    QTableView *m_view;
    ImportPreview *m_preview;
    CardPreview *m_cardPreview;
    QLabel *m_hint;
    QLabel *m_fileLabel, *m_delimiterLabel, *m_fieldsLabel, *m_encodingLabel, *m_notice, *m_format, *m_picture;
    QPushButton *m_ok, *m_cancel;
    std::array<QString, 48> m_fieldCaptions;

    BookCodec m_codec;
    std::optional<CsvImport::Source> m_source;
    std::optional<std::vector<TEnreg>> m_cards;
    VCardReader::Outcome m_cardCounts; // the counts of the cards read; its records stay empty
    // The roles the first line's headings gave the columns, and the
    // captions shown for them: a column keeps its role while its caption
    // is the one shown.
    std::vector<ColumnRoles::Role> m_roles;
    QStringList m_roleCaptions;
    // The dialog's own texts of the language applied, by key.
    QHash<QString, QString> m_words;
};
