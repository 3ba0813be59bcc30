#pragma once

#include <QObject>
#include <QString>

#include <functional>

class BookDocument;
class QWidget;
class TFImport;
struct Texts;

// The Import command: opens the import dialog and appends to the book the
// contacts it takes. An encrypted book takes none: the command says so
// before the dialog opens.
class ImportCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        BookDocument &doc;
        const Texts &texts;
        QWidget *window; // parent of the dialog
        // Says in the main window's status bar what the import did.
        std::function<void(const QString &)> showStatus = {};
    };
    explicit ImportCommands(Context context, QObject *parent = nullptr);

    void TBImportClick();

    // The dialog, made when first needed and kept for the life of the
    // window, so the delimiter stays between uses.
    TFImport *dialog();

    // What OK does once the dialog has closed: appends its contacts.
    void importAccepted();

private:
    Context m;
    TFImport *m_dialog = nullptr;
};
