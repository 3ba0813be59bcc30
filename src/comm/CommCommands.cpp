#include "comm/CommCommands.h"

#include "book/BookDocument.h"
#include "comm/AddressLayouts.h"
#include "comm/TFPasteCopy.h"
#include "core/WholeFile.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "settings/Texts.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

CommCommands::CommCommands(Context context, QObject *parent) : QObject(parent), m(std::move(context)) {}

TFPasteCopy *CommCommands::copyDialog()
{
    if (!m_copy) {
        m_copy = new TFPasteCopy(m.window);
        if (m.texts.loaded)
            m_copy->applyLanguage(m.texts);
    }
    return m_copy;
}

bool CommCommands::TBCopyClick()
{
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
    QString text = m.doc.codec().decode(bytes);
    // The desktop's applications expect LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QGuiApplication::clipboard()->setText(text);
    return true;
}

void CommCommands::TBWriteClick()
{
    TBCopyClick();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    const QString name = QDir(folder).filePath(
        QStringLiteral("Letter %1.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))));
    if (const Status s = WholeFile::save(name, QByteArray()); !s) {
        Dialogs::error(m.window, s.message);
        return;
    }
    m_lastDocument = name;
    if (!Shell::openTextFile(name))
        Dialogs::error(m.window,
                       tr("No program opens text files on this desktop: the letter was made as %1.").arg(name));
}
