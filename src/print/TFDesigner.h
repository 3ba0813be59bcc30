#pragma once

#include "report/ReportTemplate.h"

#include <QDialog>

#include <functional>
#include <vector>

class DesignCanvas;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

// The report designer, opened modally from the print preview on the
// template in use: the template's bands drawn as a page, a toolbar to add,
// delete and undo, and the properties of the item, band and page picked.
// Saves back to the template's file, or to a new one in the template folder.
class TFDesigner : public QDialog
{
    Q_OBJECT
public:
    struct Context
    {
        QString path; // the ".frf" file to edit
        // The designer's texts by key (section "Designer" of the language
        // file, or the built-in ones).
        std::function<QString(const QString &key)> text;
        // Caption n of the fields at index n-1, for the variable picker.
        QStringList captions;
    };
    explicit TFDesigner(Context context, QWidget *parent = nullptr);

    // Reads the template; false after the engine's message.
    bool load();

    const Report::Template &edited() const { return m_t; }
    QString path() const { return m.path; }
    bool isModified() const { return m_modified; }
    DesignCanvas *canvas() const { return m_canvas; }
    QAction *action(const char *name) const;
    QPlainTextEdit *textEdit() const { return m_text; }
    // The variable picker's menu: contact values, field captions, page values.
    QToolButton *variableButton() const { return m_variables; }

    // Adds an item of that type to the band selected (a picture asks for
    // its file first) and selects it.
    void addItem(Report::Item::Type type);
    // Puts "[name]" at the cursor of the text picked, or a new text item
    // holding it when no text is picked.
    void insertVariable(const QString &name);
    void deleteItem();
    void undo();
    void redo();
    bool save();
    bool saveAs();

public slots:
    void reject() override;

private:
    QString text(const char *key) const;
    void createActions();
    void createPanel();
    void fillVariableMenu();
    void refreshPanel();
    void refreshTitle();
    void pushUndo(const QString &mergeKey);
    void edited(const QString &mergeKey);
    void editItem(const QString &mergeKey, const std::function<void(Report::Item &)> &change);
    void editBand(const QString &mergeKey, const std::function<void(Report::Band &)> &change);
    void editPage(const QString &mergeKey, const std::function<void(Report::PageSetup &)> &change);
    void afterReplace();
    bool writeTo(const QString &path);

    Context m;
    Report::Template m_t;
    std::vector<Report::Template> m_undo, m_redo;
    QString m_mergeKey; // the last change's, while the same gesture goes on
    bool m_modified = false;
    bool m_refreshing = false;

    QToolBar *m_toolBar = nullptr;
    DesignCanvas *m_canvas = nullptr;
    QGroupBox *m_itemBox = nullptr;
    QGroupBox *m_bandBox = nullptr;
    QGroupBox *m_pageBox = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QToolButton *m_variables = nullptr;
    QFontComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_wrap = nullptr, *m_frame = nullptr;
    QCheckBox *m_keepAspect = nullptr;
    QComboBox *m_align = nullptr, *m_valign = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QDoubleSpinBox *m_x2 = nullptr, *m_y2 = nullptr;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QLabel *m_wLabel = nullptr, *m_hLabel = nullptr;
    QList<QWidget *> m_textOnly; // shown for text items only
    QCheckBox *m_bandUsed = nullptr, *m_autoHeight = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_pageWidth = nullptr, *m_pageHeight = nullptr;
    QCheckBox *m_landscape = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QSpinBox *m_columns = nullptr;
    QDoubleSpinBox *m_columnGap = nullptr;
};
