#pragma once

#include "book/BookCodec.h"

#include "exchange/OutputList.h"
#include "exchange/TFExport.h"

#include <QObject>

#include <functional>
#include <vector>

class AppPaths;
class BookDocument;
class QWidget;
struct Settings;
struct Texts;

// The Export command: puts the contact list in order, takes the contacts
// it lists (the ticked ones when check boxes are shown) into the output
// list, and opens the export dialog; then writes what the dialog asks for.
// Every export goes through the checked save: a file is replaced whole or
// not at all, and a failed or refused export leaves an earlier file of that
// name as it was.
class ExportCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        const BookDocument &doc;
        Settings &settings; // the export folder follows the files written
        const Texts &texts;
        const AppPaths &paths;
        OutputListState &output;
        QWidget *window; // parent of the dialog
        // The rows of the contact list in item order, groups collapsed or
        // not, with their check states.
        std::function<std::vector<ListedRow>()> listedRows;
        // Puts the list in first-name-first order and sorts it, as the
        // window then keeps showing it.
        std::function<void()> putListInOrder;
        // Shows a passing message in the window's status bar.
        std::function<void(const QString &)> showStatus;
    };
    explicit ExportCommands(Context context, QObject *parent = nullptr);

    // The Export command: builds the output list and shows the dialog.
    void TBExportClick();
    // The output list built as opening the dialog builds it.
    void buildOutputList();

    // The dialog, made when first needed and kept for the life of the
    // window, so the template stays between openings.
    TFExport *dialog();

    // What the Export button does on each page.
    void exportPage(TFExport::Page page);
    void exportHtml();
    void exportCsv();
    void exportSql();
    void exportVCard();

private:
    QString text(const char *key) const;
    // The folder the save dialog starts in: the export folder of the
    // settings when they name one that is there, else the user's documents.
    QString startFolder() const;
    // The chosen output file, with `extension` added to a name typed
    // without one; empty when the user cancelled or the name is refused.
    // The dialog proposes the book's name with that extension.
    QString askOutputFile(const QString &filter, const QString &extension);
    // Refuses, with a message, an export of no field.
    bool refuseNoField(const std::vector<int> &fields);
    // Text of a box in the book's code page; false, after telling the user,
    // when it holds a character the code page has not.
    bool encodeOrRefuse(const QString &text, QByteArray &out, const BookCodec &codec = {});
    bool write(const QString &fileName, const QByteArray &bytes);
    // Says how many characters a Windows-1252 file could not hold.
    void tellReplaced(qsizetype replaced);
    // Tells in the status bar how many contacts went to `fileName`.
    void announce(const QString &fileName);
    // The export folder follows a file written.
    void remember(const QString &fileName);

    Context m;
    TFExport *m_dialog = nullptr;
};
