#pragma once

#include <QObject>
#include <QString>

#include <functional>

class BookDocument;
class QWidget;
class RecordForm;
class TFPasteCopy;
class TFHistory;
class TFmail;
class TFWeb;
class TFdial;
struct Settings;
struct Texts;

// The communication commands of the main window: copying an address to
// the clipboard and starting a letter with it.
class CommCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        BookDocument &doc;
        const Texts &texts;
        QWidget *window;
        std::function<int()> selectedRecord; // -1 for none
        RecordForm *form = nullptr;          // the contact shown, with unsaved edits
        const Settings *settings = nullptr;
    };
    explicit CommCommands(Context context, QObject *parent = nullptr);

    TFPasteCopy *copyDialog();
    TFdial *dialDialog();
    TFHistory *historyDialog();

    // The phone fields of the dial list, in list order: kind k (1 to 15)
    // offers only the k-th.
    static int dialSlot(int kind);
    // Dial: kind 0 every number of the form, beside the main window; 1 to
    // 15 one field, modal. While a call runs, the dialog only comes forward.
    void dial(int kind);
    // Dial again from the call history: that entry's number text and names.
    // The number to dial in a call log's number text.
    static QString numberOf(const QString &logged);
    void dialAgain(const QByteArray &name, const QByteArray &surname, const QByteArray &numberText);
    // Call history: the book's log in date groups, modal; Close prunes it.
    void TBHistoryClick();
    // Send a mail and Go to the web site: the choosers of the contact's
    // addresses.
    void TBMailClick();
    void TBWebClick();
    TFmail *mailDialog();
    TFWeb *webDialog();
    // Hand one address to the desktop. A web text with a scheme other than
    // http or https, or an empty text, is refused with a beep; a link that
    // no program takes is reported. True when it was taken.
    bool openWebLink(const QString &text);
    bool openMailLink(const QString &text);
    // The messenger's profile page of a number (its digits only).
    bool openProfile(const QString &text);
    // The buttons behind the fields: off while the book is encrypted and
    // when their field is empty. With a slot, only the buttons of that field.
    void refreshFieldButtons(int slot = -1);
    // The small button behind a field of the form.
    void speedButtonClicked(int number, int slot);

    // Copy address: the dialog, then the chosen address on the clipboard
    // with the desktop's line ends. True when an address was copied.
    bool TBCopyClick();
    // Write: Copy, then a new empty text file in the user's documents
    // folder opened in the desktop's text editor, whatever was chosen.
    void TBWriteClick();
    // The file Write made last.
    QString lastDocument() const { return m_lastDocument; }

private:
    Context m;
    void showDial(bool modal);
    QString logPath() const;

    TFPasteCopy *m_copy = nullptr;
    TFdial *m_dial = nullptr;
    TFHistory *m_history = nullptr;
    TFmail *m_mail = nullptr;
    TFWeb *m_web = nullptr;
    QString m_lastDocument;
};
