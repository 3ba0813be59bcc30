/*
 * Carries out the main window's communication commands on the contact shown in the form and the
 * selected record of the book. Each dialog is made on first use with the window as parent and kept
 * in a member, and its callbacks point back into this object, such as dialAgain from the history,
 * or openMailLink and openWebLink from the choosers. Dialing gathers the form's phone fields,
 * names and the log path into TFdial. Copy lays out an address through AddressLayouts, and Write
 * runs Copy and then opens a new empty text file.
 */
#include "comm/CommCommands.h"

#include "app/RecordForm.h"
#include "book/BookDocument.h"
#include "comm/AddressLayouts.h"
#include "comm/CallLog.h"
#include "comm/TDialer.h"
#include "comm/TFHistory.h"
#include "comm/TFLinks.h"
#include "comm/TFPasteCopy.h"
#include "comm/TFdial.h"
#include "core/WholeFile.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "settings/Texts.h"

#include <QClipboard>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrlQuery>
#include <algorithm>
#include <iterator>

// The context's references to the document and the texts must outlive this object.
CommCommands::CommCommands(Context context, QObject *parent) : QObject(parent), m(std::move(context)) {}

TFPasteCopy *CommCommands::copyDialog()
{
    // Language texts are applied only when the dialog is made, and only when they are loaded at
    // that time.
    if (!m_copy) {
        m_copy = new TFPasteCopy(m.window);
        if (m.texts.loaded)
            m_copy->applyLanguage(m.texts);
    }
    return m_copy;
}

namespace {

// The phone fields in the dial list's order (slots of the record).
constexpr int kDialSlots[15] = {9, 10, 11, 12, 13, 14, 15, 34, 36, 38, 40, 35, 37, 39, 41};

// Record slots whose field button opens a mail address.
constexpr int kMailSlots[] = {17, 18, 19, 42, 43, 44};
// Record slots whose field button opens a web address.
constexpr int kWebSlots[] = {20, 21, 45};
// The slot whose field button opens a messenger profile page.
constexpr int kMessengerSlot = 22;
// The messenger's profile pages (configuration of the build).
const QString kProfilePage = QStringLiteral("https://messenger.example.org/whitepages/about_me/");

// Linear search over a fixed slot list; used to pick which kind of address a field button handles.
template <size_t N>
bool among(const int (&list)[N], int slot)
{
    return std::find(std::begin(list), std::end(list), slot) != std::end(list);
}

QString linkText(const Texts &texts, const char *key)
{
    // A missing translation falls back to the built-in default text of the same key.
    const QString t = texts.text("Links", key);
    return t.isEmpty() ? LanguageKeys::defaultText("Links", key) : t;
}

// The caption of the form's label beside a field, without its access key.
QString labelOf(const RecordForm &form, int slot)
{
    // The first label whose buddy is the field's control gives the caption; a field with no
    // control or no buddy label gets an empty caption.
    const QWidget *control = form.control(slot);
    for (const QLabel *l : form.findChildren<QLabel *>())
        if (control && l->buddy() == control) {
            QString t = l->text();
            // Doubled ampersands are parked as \x01 so that removing access-key ampersands keeps
            // the literal ones. Example: "&&Co &Home" becomes "&Co Home".
            t.replace(QLatin1String("&&"), QLatin1String("\x01"));
            t.remove(QLatin1Char('&'));
            t.replace(QLatin1String("\x01"), QLatin1String("&"));
            return t;
        }
    return QString();
}

} // namespace

int CommCommands::dialSlot(int kind)
{
    // Any kind outside 1 to 15 gives -1.
    return kind >= 1 && kind <= 15 ? kDialSlots[kind - 1] : -1;
}

TFdial *CommCommands::dialDialog()
{
    if (!m_dial) {
        m_dial = new TFdial(m.window);
        if (m.texts.loaded)
            m_dial->applyLanguage(m.texts);
    }
    return m_dial;
}

TFHistory *CommCommands::historyDialog()
{
    if (!m_history) {
        m_history = new TFHistory(m.window);
        if (m.texts.loaded)
            m_history->applyLanguage(m.texts);
        // Captures this, so the history dialog must not outlive this object; it is parented to the
        // window.
        m_history->dialAgain = [this](const TLog &e) { dialAgain(e.Name, e.Surname, e.Number); };
    }
    // The decode callback is set anew on every call so it always uses the current book's codec.
    const BookCodec codec = m.doc.codec();
    m_history->decode = [codec](const QByteArray &b) { return codec.decode(b); };
    return m_history;
}

void CommCommands::TBHistoryClick()
{
    TFHistory *h = historyDialog();
    // Storage is the number of months kept; with no settings it is 3.
    h->FormShow(logPath(), m.settings ? m.settings->Storage : 3.0);
    h->exec();
}

QString CommCommands::logPath() const
{
    return CallLog::pathFor(m.doc.fileName());
}

void CommCommands::dial(int kind)
{
    std::vector<TFdial::Item> items;
    TFdial::Contact who;
    if (m.form) {
        // Kind 0 collects every phone field; any other kind keeps only its own field. Empty fields
        // are skipped either way.
        for (int k = 1; k <= 15; ++k) {
            if (kind != 0 && kind != k)
                continue;
            const QString number = m.form->text(dialSlot(k));
            if (!number.isEmpty())
                items.push_back(TFdial::item(labelOf(*m.form, dialSlot(k)), number));
        }
        // Names go to the dialog in the book's encoding, as the log stores them.
        who.name = m.doc.codec().encode(m.form->text(0));
        who.surname = m.doc.codec().encode(m.form->text(1));
    }
    who.logPath = logPath();
    const BookCodec codec = m.doc.codec();
    who.encode = [codec](const QString &t) { return codec.encode(t); };
    TFdial *d = dialDialog();
    // FormShow returning false means a call is already running and its dialog was brought forward,
    // so it is not shown again.
    if (!d->FormShow(items, who))
        return; // a call runs: its dialog came forward
    showDial(kind != 0);
}

QString CommCommands::numberOf(const QString &logged)
{
    // The log keeps the dial box's text: a label padded to 16 characters and
    // the number, or a number typed whole. The number is what follows the
    // last character no dial string holds (a label's letters, its colon),
    // so neither a typed number nor a long label loses or gains a digit.
    const QString trimmed = logged.trimmed();
    if (TDialer::isDialString(trimmed))
        return trimmed;
    // Scans backwards over digits and the separators a number may hold, stopping at the first
    // other character. Example: "Home:           555-1234" stops at the colon and gives
    // "555-1234".
    qsizetype from = trimmed.size();
    while (from > 0) {
        const QChar c = trimmed[from - 1];
        if (!(c.isDigit() || QStringView(u" +*#,()-/.").contains(c)))
            break;
        --from;
    }
    return trimmed.mid(from).trimmed();
}

void CommCommands::dialAgain(const QByteArray &name, const QByteArray &surname, const QByteArray &numberText)
{
    const BookCodec codec = m.doc.codec();
    const QString text = codec.decode(numberText);
    // The logged text stays the item's caption, and only the extracted number is dialed.
    TFdial::Item item{text, numberOf(text)};
    TFdial::Contact who{name, surname, logPath(), [codec](const QString &t) { return codec.encode(t); }};
    TFdial *d = dialDialog();
    if (!d->FormShow({item}, who))
        return;
    showDial(true);
}

void CommCommands::showDial(bool modal)
{
    // Only called after dialDialog has made m_dial, so the pointer is set here.
    TFdial *d = m_dial;
    if (m.settings)
        d->applySettings(*m.settings);
    // A dialog left open beside the window is hidden first, so exec opens it again as a modal one.
    if (modal) {
        if (d->isVisible())
            d->hide();
        d->exec();
    } else {
        d->setModal(false);
        d->show();
        d->raise();
        d->activateWindow();
    }
}

TFmail *CommCommands::mailDialog()
{
    if (!m_mail) {
        m_mail = new TFmail(m.window);
        if (m.texts.loaded)
            m_mail->applyLanguage(m.texts);
        m_mail->openLink = [this](const QString &t) { return openMailLink(t); };
    }
    return m_mail;
}

TFWeb *CommCommands::webDialog()
{
    if (!m_web) {
        m_web = new TFWeb(m.window);
        if (m.texts.loaded)
            m_web->applyLanguage(m.texts);
        m_web->openLink = [this](const QString &t) { return openWebLink(t); };
    }
    return m_web;
}

void CommCommands::TBMailClick()
{
    QStringList addresses;
    // Without a form the list stays empty, but the dialog still opens.
    for (int slot : kMailSlots)
        if (m.form)
            addresses << m.form->text(slot);
    mailDialog()->FormShow(addresses);
    m_mail->exec();
}

void CommCommands::TBWebClick()
{
    QStringList addresses;
    for (int slot : kWebSlots)
        if (m.form)
            addresses << m.form->text(slot);
    webDialog()->FormShow(addresses);
    m_web->exec();
}

bool CommCommands::openWebLink(const QString &text)
{
    const QUrl url = Shell::webUrl(text);
    if (!url.isValid()) {
        Dialogs::beep();
        return false;
    }
    if (!Shell::open(url)) {
        Dialogs::error(m.window, linkText(m.texts, "NoWebProgram"));
        return false;
    }
    return true;
}

bool CommCommands::openMailLink(const QString &text)
{
    const QUrl url = Shell::mailUrl(text);
    if (!url.isValid()) {
        Dialogs::beep();
        return false;
    }
    if (!Shell::open(url)) {
        Dialogs::error(m.window, linkText(m.texts, "NoMailProgram"));
        return false;
    }
    return true;
}

bool CommCommands::openProfile(const QString &text)
{
    // Only ASCII digits are kept; blanks, signs and letters are dropped.
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty()) {
        Dialogs::beep();
        return false;
    }
    QUrl url(kProfilePage);
    QUrlQuery query;
    // The digits go in as the Uin query item, and QUrlQuery does the encoding.
    query.addQueryItem(QStringLiteral("Uin"), digits);
    url.setQuery(query);
    if (!Shell::open(url)) {
        Dialogs::error(m.window, linkText(m.texts, "NoWebProgram"));
        return false;
    }
    return true;
}

void CommCommands::refreshFieldButtons(int slot)
{
    if (!m.form)
        return;
    // An encrypted book's fields hold Base64 text: nothing to dial or open.
    const bool encrypted = m.doc.isEncrypted();
    // A negative slot refreshes every button; otherwise only the buttons whose field is that slot.
    for (int n = 1; n <= RecordForm::SpeedButtonCount; ++n) {
        const int field = RecordForm::speedButtonSlot(n);
        if (slot >= 0 && field != slot)
            continue;
        if (QToolButton *b = m.form->speedButton(n))
            b->setEnabled(!encrypted && !m.form->text(field).trimmed().isEmpty());
    }
}

void CommCommands::speedButtonClicked(int /*number*/, int slot)
{
    // Does nothing while the book is encrypted, matching the disabled buttons.
    if (!m.form || m.doc.isEncrypted())
        return;
    // Mail, web and messenger slots are checked first, and only then the phone slots. A phone slot
    // dials its single field, modal.
    if (among(kMailSlots, slot)) {
        openMailLink(m.form->text(slot));
        return;
    }
    if (among(kWebSlots, slot)) {
        openWebLink(m.form->text(slot));
        return;
    }
    if (slot == kMessengerSlot) {
        openProfile(m.form->text(slot));
        return;
    }
    for (int k = 1; k <= 15; ++k)
        if (dialSlot(k) == slot) {
            dial(k);
            return;
        }
}

bool CommCommands::TBCopyClick()
{
    // No selector, or no selection, gives -1, which isValid is expected to refuse.
    const int n = m.selectedRecord ? m.selectedRecord() : -1;
    if (!m.doc.isValid(n))
        return false;
    TFPasteCopy *d = copyDialog();
    d->FormShow();
    if (d->exec() != QDialog::Accepted || d->choice() == TFPasteCopy::None)
        return false; // the clipboard stays as it was
    const TEnreg &r = m.doc.record(n);
    const QByteArray bytes = d->choice() == TFPasteCopy::Business ? AddressLayouts::businessAddress(r)
                                                                  : AddressLayouts::privateAddress(r);
    // The layouts are in the book's code page, so they are decoded before they reach the
    // clipboard.
    QString text = m.doc.codec().decode(bytes);
    // The desktop's applications expect LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QGuiApplication::clipboard()->setText(text);
    return true;
}

void CommCommands::TBWriteClick()
{
    // Its result is not checked: the letter file is made even when the dialog was cancelled.
    TBCopyClick();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // No documents folder, or one that cannot be made, falls back to the temporary folder.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    // The letter's name in the user's language; a language file cannot
    // send it to another folder.
    QString base = linkText(m.texts, "LetterName")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (base.trimmed().isEmpty() || base.startsWith(QLatin1Char('.')))
        base.prepend(QStringLiteral("Letter "));
    // An earlier letter of the same name (the same second, or a translation
    // without the date) is never emptied: the new one takes a number.
    QString name = QDir(folder).filePath(base + QStringLiteral(".txt"));
    // Tries "base (2).txt", "base (3).txt" and so on until a name is free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("%1 (%2).txt").arg(base).arg(n));
    // Saving an empty byte array creates the empty letter file; a failure is shown and nothing is
    // opened.
    if (const Status s = WholeFile::save(name, QByteArray()); !s) {
        Dialogs::error(m.window, s.message);
        return;
    }
    // Recorded before the editor is launched, so it is set even when no text editor takes the
    // file.
    m_lastDocument = name;
    if (!Shell::openTextFile(name))
        Dialogs::error(m.window, linkText(m.texts, "NoTextEditor").arg(QDir::toNativeSeparators(name)));
}
