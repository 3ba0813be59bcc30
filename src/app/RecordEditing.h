#pragma once

#include <QObject>

class BookDocument;
class ContactList;
class QComboBox;
class QLineEdit;
class QWidget;
class RecordForm;

// Keeps the contact list, the record form and the book in step: the user's
// selection shows a contact in the form (and takes its undo copy), every
// change typed into the form is written into the record at once, and a
// main name whose initial changed moves the contact to its new group while
// the user goes on typing.
class RecordEditing : public QObject
{
    Q_OBJECT
public:
    RecordEditing(BookDocument &doc, ContactList *list, RecordForm *form, QComboBox *filter, QObject *parent = nullptr);

    // Record number of the selected contact, -1 for none.
    int selectedRecord() const;
    // The list rebuilt for the category filter; nothing selected afterwards.
    void rebuildList();
    // The form emptied with EditsLive off.
    void clearForm();
    // Shows record n in the form with EditsLive off, then switches it on.
    // Selecting a contact also takes its undo copy; Undo's refill does not.
    void showRecord(int n, bool takeUndoCopy = true);
    // Writes every control of the form into record n; the book is modified.
    void copyFormIntoRecord(int n);
    // Rebuilds the list around a record whose main name moved it to another
    // group: expanded groups kept, the record selected again and the
    // keyboard focus given back to `focus`.
    void rebuildKeepingRecord(int n, QWidget *focus);
    // A first name or surname typed in the form: the record takes it, and
    // the list is rebuilt when the main name's initial changed.
    void nameFieldChange(int slot, QWidget *focus);
    // The list rebuilt with the groups that were open kept open (Refresh).
    void refresh();
    // The list in first-name-first order and sorted, as an export or a
    // print takes it: from surnames first this is the header click that
    // switches back; otherwise every level is sorted again. The contacts
    // ticked stay ticked either way.
    void putInFirstNameOrder();

signals:
    // The selection or what the selected contact allows may have changed.
    void stateChanged();

private:
    void ListChange();
    void ListHeaderColumnClick(int section);
    void ICBChoiseClick();
    void formFieldChange();

    BookDocument &m_doc;
    ContactList *m_list;
    RecordForm *m_form;
    QComboBox *m_filter;
};
