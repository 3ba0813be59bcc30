/*
 * Runs the Import command. It refuses an encrypted book, shows the import dialog with the book's
 * codec, and on OK appends the dialog's records to the document, then reports a summary in the
 * status bar. The dialog is made on first use and reused after that.
 */
#include "exchange/ImportCommands.h"

#include "book/BookDocument.h"
#include "exchange/BookImport.h"
#include "exchange/TFImport.h"
#include "platform/Dialogs.h"
#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

ImportCommands::ImportCommands(Context context, QObject *parent) : QObject(parent), m(context) {}

TFImport *ImportCommands::dialog()
{
    if (!m_dialog) {
        m_dialog = new TFImport(m.window);
        if (m.texts.loaded)
            m_dialog->applyLanguage(m.texts);
    }
    return m_dialog;
}

void ImportCommands::TBImportClick()
{
    // Plain texts among encrypted ones would be garbled by a later
    // decryption: the user decrypts first.
    if (!BookImport::refusal(m.doc.state()).isEmpty()) {
        const QString t = m.texts.text("Import", "Import.Encrypted");
        // A language file that lacks this key falls back to the built-in text.
        Dialogs::error(m.window, t.isEmpty() ? LanguageKeys::defaultText("Import", "Import.Encrypted") : t);
        return;
    }
    TFImport *d = dialog();
    // Set on each opening, so the preview decodes cells in the book's current code page.
    d->setCodec(m.doc.codec());
    d->FormShow();
    if (d->exec() == QDialog::Accepted)
        importAccepted();
}

void ImportCommands::importAccepted()
{
    // The document's signals rebuild the list and refresh the status bar.
    int toNotes = 0;
    std::vector<TEnreg> records = dialog()->records(&toNotes);
    // Counted before the records are moved into append.
    const int added = int(records.size());
    // On failure the user sees the error, and no summary is shown.
    if (const Status s = BookImport::append(m.doc, std::move(records)); !s) {
        Dialogs::error(m.window, s.message);
        return;
    }
    if (m.showStatus)
        m.showStatus(dialog()->summary(added, toNotes));
}
