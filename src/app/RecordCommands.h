#pragma once

#include <QObject>

class BookDocument;
class ContactList;
class QComboBox;
class RecordEditing;
class RecordForm;
class TFConfirmUndo;
class TFDeleteConfirmation;
struct Settings;
struct Texts;

// The record commands: Add, Delete (asking first while ConfirmDelete is on),
// Duplicate, Lock and Unlock of the selected contact, and Undo, which gives
// the selected contact back the content it had when it was selected. Each
// works through the book document; the list, the status bar and the command
// states follow the document by themselves.
class RecordCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        BookDocument &doc;
        Settings &settings;
        const Texts &texts;
        RecordEditing &editing;
        ContactList *list;
        RecordForm *form;
        QComboBox *filter;
        TFDeleteConfirmation *deleteConfirmation;
        TFConfirmUndo *confirmUndo;
    };
    explicit RecordCommands(Context context, QObject *parent = nullptr);

    void TBAddClick();
    void TBDeleteClick();
    void TBDuplicateClick();
    void setSelectedLock(bool locked);
    void TBUndoClick();

private:
    Context m;
};
