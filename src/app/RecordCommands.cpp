#include "app/RecordCommands.h"

#include "app/ContactList.h"
#include "app/RecordEditing.h"
#include "app/RecordForm.h"
#include "app/TFConfirmUndo.h"
#include "app/TFDeleteConfirmation.h"
#include "book/BookDocument.h"
#include "settings/Settings.h"
#include "settings/Texts.h"

#include <QComboBox>
#include <QLineEdit>

RecordCommands::RecordCommands(Context context, QObject *parent) : QObject(parent), m(context) {}

// ---------------------------------------------------------------- Add

void RecordCommands::TBAddClick()
{
    if (m.doc.isEncrypted())
        return; // the texts of a new contact would not be in the book's form
    // The new contact belongs to the category being looked at, so it stays
    // in sight.
    const int category = qMax(0, m.filter->currentIndex());
    const int n = m.doc.appendRecord(category);
    m.form->setCurrentIndex(RecordForm::General);
    m.form->setEditable(true);
    m.editing.clearForm();
    m.form->setCategory(category);
    m.doc.setEditsLive(true);
    // An untouched new contact leaves the book unmodified: only typing
    // into it marks the book.
    m.doc.setUndoRecord(m.doc.record(n));

    const ContactList::ExpandedState state = m.list->saveExpandedState();
    m.editing.rebuildList();
    m.list->restoreExpandedState(state);
    // The empty name puts the contact in "@" (or at the top level without
    // grouping); selecting it opens its group, and the commands follow it.
    m.list->selectRecord(n);
    m.list->setFocus();
    m.form->setEditable(true);
    m.form->edit(1)->setFocus();
}

// ---------------------------------------------------------------- Delete

void RecordCommands::TBDeleteClick()
{
    const int n = m.editing.selectedRecord();
    if (n < 0 || m.doc.isEncrypted())
        return; // a letter group, or nothing selected
    if (m.settings.ConfirmDelete) {
        // The question names the contact as the list shows it.
        const QModelIndex item = m.list->itemForRecord(n);
        const QString mainName = item.siblingAtColumn(ContactListModel::MainColumn).data().toString();
        const QString secondName = item.siblingAtColumn(ContactListModel::OtherColumn).data().toString();
        if (m.deleteConfirmation->ask(mainName, secondName) == ConfirmationDialog::No)
            return;
    }
    const ContactList::ExpandedState state = m.list->saveExpandedState();
    // The document lets the form go of the record before the records after
    // it move down; the list is rebuilt without it.
    m.doc.deleteRecord(n);
    m.editing.clearForm();
    m.list->restoreExpandedState(state);
}

// ---------------------------------------------------------------- Duplicate

void RecordCommands::TBDuplicateClick()
{
    const int source = m.editing.selectedRecord();
    if (source < 0 || m.doc.isEncrypted())
        return;
    // The copy sits at the end of the list, outside the groups, until the
    // next rebuild puts it in its place.
    const int n = m.doc.appendRecord();
    m.form->setCurrentIndex(RecordForm::General);
    m.form->setEditable(true);
    m.list->selectRecord(n);
    m.list->setFocus();
    m.form->edit(1)->setFocus();
    // The copy is what the form shows, unlocked: a new record is never
    // locked. The undo copy stays the source's.
    m.editing.copyFormIntoRecord(n);
    // Name the item as typing would; an empty main name moves the copy
    // into "@" at once.
    m.editing.nameFieldChange(TEnreg::Name, m.form->edit(1));
    m.editing.nameFieldChange(TEnreg::Surname, m.form->edit(2));
}

// ---------------------------------------------------------------- Lock, Unlock

void RecordCommands::setSelectedLock(bool locked)
{
    const int n = m.editing.selectedRecord();
    if (n < 0 || m.doc.isEncrypted())
        return;
    // The form turns read-only or editable and the status bar says which.
    m.doc.setLocked(n, locked);
}

// ---------------------------------------------------------------- Undo

void RecordCommands::TBUndoClick()
{
    // Nothing to give back without a contact: no question either, since
    // its answer could change nothing.
    const int n = m.editing.selectedRecord();
    if (n < 0 || m.list->isGroupSelected() || m.doc.isEncrypted())
        return;
    if (m.settings.ConfirmUndo && m.confirmUndo->ask() == ConfirmationDialog::No)
        return;
    // Every slot comes back, the lock and the category included. The copy
    // itself stays, so Undo can be repeated.
    m.doc.setRecord(n, m.doc.state().UndoRecord);
    m.editing.showRecord(n, false);
    // The names are put back into the item where it stands; a changed
    // initial moves it at the next rebuild only.
    m.editing.copyFormIntoRecord(n);
}
