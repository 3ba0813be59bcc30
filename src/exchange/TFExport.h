#pragma once

#include "exchange/ExportEncoding.h"
#include "settings/LanguageTarget.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class AppPaths;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TemplateEditor;
class TemplatePage;
class TFExchangeListBox;

// The export dialog: four format buttons on the left (HTML, CSV, MYSQL, vCard),
// the page of the format chosen, and Export and Close at the bottom. It
// opens on a page that asks for a format. The HTML page edits the template
// (its text stays between openings); the CSV and SQL pages each choose
// fields afresh every time they are shown.
//
// The dialog shows and gathers; the export itself is its owner's: the
// Export button reports the page on view through exportRequested(), the
// first page too, so that the owner can say that a format is wanted.
class TFExport : public QDialog, public LanguageTarget
{
    Q_OBJECT
public:
    enum Page { MainPage, HtmlPage, CsvPage, SqlPage, VCardPage, PageCount };

    explicit TFExport(const AppPaths &paths, QWidget *parent = nullptr);

    void applyLanguage(const Texts &texts) override;

    // Opens the dialog modally on the first page.
    void run();
    // What opening does: the first page.
    void FormShow();

    // Shows a page as its format button does: the HTML page reads the
    // recent templates again, the CSV and SQL pages empty their choice.
    void showPage(Page page);
    Page currentPage() const;

    QToolButton *formatButton(Page page) const { return m_formats[size_t(page)]; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *closeButton() const { return m_close; }
    TemplatePage *templatePage() const { return m_html; }
    TemplateEditor *editor() const;
    TFExchangeListBox *csvChooser() const { return m_csvFields; }
    TFExchangeListBox *sqlChooser() const { return m_sqlFields; }

    // The options as the user left them.
    struct CsvChoice
    {
        std::vector<int> fields;
        QString delimiter, replacement;
        bool header = false;
        ExportEncoding::Encoding encoding = ExportEncoding::Encoding::Windows1252;
    };
    struct SqlChoice
    {
        std::vector<int> fields;
        QString table;
        bool update = false, drop = false, create = false;
        ExportEncoding::Encoding encoding = ExportEncoding::Encoding::Windows1252;
    };
    CsvChoice csvChoice() const;
    SqlChoice sqlChoice() const;
    // The vCard version chosen: 3 or 4.
    int vcardVersion() const;
    QRadioButton *vcardVersionButton(int version) const { return version == 4 ? m_vcard4 : m_vcard3; }
    QLineEdit *delimiterEdit() const { return m_delimiter; }
    QLineEdit *replacementEdit() const { return m_replacement; }
    QCheckBox *columnTitleBox() const { return m_columnTitle; }
    QLineEdit *tableEdit() const { return m_table; }
    QCheckBox *updateBox() const { return m_update; }
    QCheckBox *dropBox() const { return m_drop; }
    QCheckBox *createBox() const { return m_create; }
    // The file's encoding on the CSV and SQL pages: Windows-1252 first,
    // then UTF-8.
    QComboBox *csvEncodingBox() const { return m_csvEncoding; }
    QComboBox *sqlEncodingBox() const { return m_sqlEncoding; }

    // Field caption n (1 to 48) of the language applied.
    QString fieldCaption(int n) const;

signals:
    // Export was pressed on `page`.
    void exportRequested(TFExport::Page page);

private:
    QWidget *makeMainPage();
    QWidget *makeCsvPage();
    QWidget *makeSqlPage();
    QWidget *makeVCardPage();
    void fillChooser(TFExchangeListBox *chooser);
    void ButtonExportClick();

    std::array<QToolButton *, PageCount> m_formats{};
    QStackedWidget *m_pages;
    QLabel *m_mainText;
    TemplatePage *m_html;
    TFExchangeListBox *m_csvFields, *m_sqlFields;
    QLabel *m_delimiterLabel, *m_replaceLabel, *m_tableLabel, *m_includeLabel;
    QLineEdit *m_delimiter, *m_replacement, *m_table;
    QCheckBox *m_columnTitle, *m_update, *m_drop, *m_create;
    QLabel *m_csvEncodingLabel, *m_sqlEncodingLabel;
    QComboBox *m_csvEncoding, *m_sqlEncoding;
    QLabel *m_vcardText;
    QRadioButton *m_vcard3, *m_vcard4;
    QPushButton *m_export, *m_close;
    std::array<QString, 48> m_fieldCaptions;
};
