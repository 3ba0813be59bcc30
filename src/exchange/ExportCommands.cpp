/*
 * Turns an export request from the dialog into a file in one of four formats (HTML by template,
 * CSV, SQL or vCard). The dialog is made once on first use and its exportRequested signal leads to
 * exportPage, which picks the format; buildOutputList must run before the dialog so that m.output
 * holds the rows to export. Each format checks the user's choices, encodes their texts in the
 * book's code page, asks for a file name and has the format's module build the bytes. Any failed
 * check shows an error and writes nothing; a written file updates the remembered folder and the
 * status bar.
 */
#include "exchange/ExportCommands.h"

#include "book/BookDocument.h"
#include "book/FieldTable.h"
#include "core/AppPaths.h"
#include "core/Codec.h"
#include "core/WholeFile.h"
#include "exchange/CsvExport.h"
#include "exchange/SqlExport.h"
#include "exchange/TemplateEditor.h"
#include "exchange/TemplateEngine.h"
#include "exchange/VCardWriter.h"
#include "platform/Dialogs.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "settings/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

namespace {

bool sameFile(const QString &a, const QString &b)
{
    // Both files must exist: canonicalFilePath() is empty for a missing file, so two missing names
    // would otherwise count as the same file.
    const QFileInfo x(a), y(b);
    return x.exists() && y.exists() && x.canonicalFilePath() == y.canonicalFilePath();
}

// The characters of `text` that the book's code page has no place for,
// each once, in order of appearance.
QString strangers(const QString &text)
{
    QString found;
    // For "aΩbΩ" in a page without Ω the result is "Ω": a repeated character is listed once.
    for (qsizetype i = 0; i < text.size();) {
        // A character beyond the first plane comes in two halves.
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView c = QStringView(text).mid(i, len);
        if (!Codec::canEncode(c) && !found.contains(c))
            found += c;
        i += len;
    }
    return found;
}

} // namespace

ExportCommands::ExportCommands(Context context, QObject *parent) : QObject(parent), m(std::move(context)) {}

TFExport *ExportCommands::dialog()
{
    // Kept for the object's lifetime, so the connection below is made once and a request is never
    // handled twice.
    if (!m_dialog) {
        m_dialog = new TFExport(m.paths, m.window);
        if (m.texts.loaded)
            m_dialog->applyLanguage(m.texts);
        connect(m_dialog, &TFExport::exportRequested, this, &ExportCommands::exportPage);
    }
    return m_dialog;
}

void ExportCommands::buildOutputList()
{
    // Both callbacks are optional; without listedRows the output list is built from no rows.
    if (m.putListInOrder)
        m.putListInOrder();
    m.output.build(m.listedRows ? m.listedRows() : std::vector<ListedRow>(), m.settings.CheckBoxes);
}

void ExportCommands::TBExportClick()
{
    buildOutputList();
    dialog()->run();
}

QString ExportCommands::text(const char *key) const
{
    // A missing or empty translation falls back to the built-in text for the key.
    const QString t = m.texts.text("Export", key);
    return t.isEmpty() ? LanguageKeys::defaultText("Export", key) : t;
}

void ExportCommands::exportPage(TFExport::Page page)
{
    switch (page) {
    case TFExport::HtmlPage: exportHtml(); break;
    case TFExport::CsvPage: exportCsv(); break;
    case TFExport::SqlPage: exportSql(); break;
    case TFExport::VCardPage: exportVCard(); break;
    // A page with no export of its own gets a notice, not a file.
    default: Dialogs::information(m_dialog, m_dialog->windowTitle(), text("Export.NoFormat")); break;
    }
}

// ---------------------------------------------------------------- the three formats

void ExportCommands::exportHtml()
{
    const QString name = askOutputFile(text("Export.HtmlFilter") + QStringLiteral(" (*.html *.htm)"),
                                       QStringLiteral("html"));
    if (name.isEmpty())
        return;
    const QString source = dialog()->editor()->templateText();
    // The template is encoded only to refuse characters the code page lacks; rendering works from
    // the text itself, so the bytes are dropped.
    QByteArray unused;
    if (!encodeOrRefuse(source, unused))
        return;
    TemplateEngine::Context context;
    context.BookCount = m.doc.count();
    context.BookFileName = m.doc.fileName();
    context.page = m.doc.codec().page();
    const QList<QByteArray> lines = TemplateEngine::linesOf(source);
    const TemplateEngine::Outcome outcome = TemplateEngine::render(lines, m.doc.records(), m.output.records(), context);
    if (!outcome.ok()) {
        // A template without its block writes nothing at all: a file of
        // that name stays as it was.
        for (const int problem : outcome.problems) {
            const QString t = m.texts.message(problem);
            Dialogs::error(m_dialog, t.isEmpty() ? LanguageKeys::defaultText("Message", QString::number(problem)) : t);
        }
        return;
    }
    write(name, outcome.bytes);
}

void ExportCommands::exportCsv()
{
    const TFExport::CsvChoice choice = dialog()->csvChoice();
    if (refuseNoField(choice.fields))
        return;
    // Fields without anything between them could not be told apart.
    if (choice.delimiter.isEmpty()) {
        Dialogs::error(m_dialog, text("Export.NoDelimiter"));
        return;
    }
    CsvExport::Options o;
    o.fields = choice.fields;
    o.header = choice.header;
    o.encoding = choice.encoding;
    // Options are texts of the file, written as the book's own are.
    const BookCodec &codec = m.doc.codec();
    // The delimiter and replacement are written into the file as bytes, so a character outside the
    // code page is refused before any file is asked for.
    if (!encodeOrRefuse(choice.delimiter, o.delimiter, codec)
        || !encodeOrRefuse(choice.replacement, o.replacement, codec))
        return;
    // Every delimiter inside a value becomes the replacement; one that
    // brought the delimiter back would break the lines.
    if (!o.delimiter.isEmpty() && o.replacement.contains(o.delimiter[0])) {
        Dialogs::error(m_dialog, text("Export.ReplaceDelimiter"));
        return;
    }
    // The captions are joined once to test the code page, so the error names every missing
    // character in one message; each caption is then encoded on its own.
    if (o.header) {
        QString captions;
        for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
            captions += m_dialog->fieldCaption(n);
        QByteArray unused;
        if (!encodeOrRefuse(captions, unused, codec))
            return;
        for (int n = 1; n <= FieldTable::ContactFieldCount; ++n)
            o.captions << codec.encode(m_dialog->fieldCaption(n));
    }
    const QString name = askOutputFile(text("Export.CsvFilter") + QStringLiteral(" (*.csv *.txt)"),
                                       QStringLiteral("csv"));
    if (name.isEmpty())
        return;
    // build() counts the values in which it swapped a delimiter; the user hears of it only when
    // the file was written.
    qsizetype replaced = 0;
    o.page = codec.page();
    o.replaced = &replaced;
    const Result<QByteArray> bytes = CsvExport::build(m.doc.records(), m.output.records(), o);
    if (!bytes) {
        Dialogs::error(m_dialog, bytes.message);
        return;
    }
    if (write(name, bytes.value))
        tellReplaced(replaced);
}

void ExportCommands::exportSql()
{
    const TFExport::SqlChoice choice = dialog()->sqlChoice();
    if (refuseNoField(choice.fields))
        return;
    SqlExport::Options o;
    o.fields = choice.fields;
    o.update = choice.update;
    o.drop = choice.drop;
    o.create = choice.create;
    o.encoding = choice.encoding;
    // An empty table name is refused before encoding, as it would give no table to write to.
    if (choice.table.isEmpty()) {
        Dialogs::error(m_dialog, text("Export.NoTable"));
        return;
    }
    if (!encodeOrRefuse(choice.table, o.table, m.doc.codec()))
        return;
    const QString name = askOutputFile(text("Export.SqlFilter") + QStringLiteral(" (*.sql)"), QStringLiteral("sql"));
    if (name.isEmpty())
        return;
    qsizetype replaced = 0;
    o.page = m.doc.codec().page();
    o.replaced = &replaced;
    const Result<QByteArray> bytes = SqlExport::build(m.doc.records(), m.output.records(), o);
    if (!bytes) {
        Dialogs::error(m_dialog, bytes.message);
        return;
    }
    if (write(name, bytes.value))
        tellReplaced(replaced);
}

void ExportCommands::tellReplaced(qsizetype replaced)
{
    if (replaced > 0)
        Dialogs::information(m_dialog, m_dialog->windowTitle(), text("Export.Replaced").arg(replaced));
}

void ExportCommands::exportVCard()
{
    const QString name = askOutputFile(text("Export.VCardFilter") + QStringLiteral(" (*.vcf)"), QStringLiteral("vcf"));
    if (name.isEmpty())
        return;
    // Any choice other than 4 writes version 3.0.
    const auto version = dialog()->vcardVersion() == 4 ? VCardWriter::Version::V4 : VCardWriter::Version::V3;
    int leftOut = 0;
    // VCardWriter saves the file itself, so write() is bypassed and its remember and announce
    // steps are repeated here.
    if (const Status s = VCardWriter::save(name, m.doc.records(), m.output.records(), version, &leftOut,
                                           m.doc.codec().page());
        !s) {
        Dialogs::error(m_dialog, s.message);
        return;
    }
    remember(name);
    announce(name);
    // 3.0 has no room for a birthday that is not a date: the user hears of
    // every one left out.
    if (leftOut > 0)
        Dialogs::information(m_dialog, m_dialog->windowTitle(), text("Export.BirthdaysLeftOut").arg(leftOut));
}

// ---------------------------------------------------------------- files

bool ExportCommands::refuseNoField(const std::vector<int> &fields)
{
    if (!fields.empty())
        return false;
    Dialogs::error(m_dialog, text("Export.NoField"));
    return true;
}

QString ExportCommands::startFolder() const
{
    // The default folder of the settings is the program's own, where books
    // are kept; a file made for other programs is looked for among the
    // user's documents. So is one whose folder has gone.
    const int option = m.settings.SameFolder ? m.settings.FolderOptionLoad : m.settings.FolderOptionExport;
    if ((option == 1 || option == 2) && !m.settings.exportDir.isEmpty() && QFileInfo(m.settings.exportDir).isDir())
        return m.settings.exportDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Home is the last resort when the platform reports no documents folder.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString ExportCommands::askOutputFile(const QString &filter, const QString &extension)
{
    // A book never saved has no name yet: the language's word for contacts.
    QString base = QFileInfo(m.doc.fileName()).completeBaseName();
    if (base.isEmpty())
        base = text("Export.DefaultName");
    const QString start = QDir(startFolder()).filePath(base + QLatin1Char('.') + extension);
    QString name = Dialogs::getSaveFileName(m_dialog, m_dialog->windowTitle(), start, filter);
    if (name.isEmpty())
        return {};
    // A name typed without an extension gets the format's.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QLatin1Char('.') + extension;
    name = QFileInfo(name).absoluteFilePath();
    // Exporting over the book's own file is refused; an unsaved book has no file to clash with.
    if (!m.doc.fileName().isEmpty() && sameFile(name, m.doc.fileName())) {
        Dialogs::error(m_dialog, text("Export.OwnBook"));
        return {};
    }
    return name;
}

bool ExportCommands::encodeOrRefuse(const QString &source, QByteArray &out, const BookCodec &codec)
{
    bool lossless = true;
    // out holds the encoded bytes even when encoding loses characters, but the caller is told to
    // stop.
    out = codec.encode(source, &lossless);
    if (lossless)
        return true;
    Dialogs::error(m_dialog, text("Export.CodePage").arg(strangers(source)));
    return false;
}

bool ExportCommands::write(const QString &fileName, const QByteArray &bytes)
{
    // The folder is remembered and the status shown only after the bytes are saved.
    if (const Status s = WholeFile::save(fileName, bytes); !s) {
        Dialogs::error(m_dialog, s.message);
        return false;
    }
    remember(fileName);
    announce(fileName);
    return true;
}

void ExportCommands::announce(const QString &fileName)
{
    if (!m.showStatus)
        return;
    // The status reports the number of exported rows, with a singular text for exactly one.
    const qsizetype count = qsizetype(m.output.records().size());
    const auto status = [this](const char *key) {
        const QString t = m.texts.text("StatusBar", key);
        return t.isEmpty() ? LanguageKeys::defaultText("StatusBar", key) : t;
    };
    const QString file = QDir::toNativeSeparators(fileName);
    m.showStatus(count == 1 ? status("ExportedOne").arg(file) : status("Exported").arg(QString::number(count), file));
}

void ExportCommands::remember(const QString &fileName)
{
    // "Last used folder": the next export starts where this one went.
    const int option = m.settings.SameFolder ? m.settings.FolderOptionLoad : m.settings.FolderOptionExport;
    // Only option 1 moves the stored folder; option 2 keeps reusing the folder already stored.
    if (option == 1)
        m.settings.exportDir = QFileInfo(fileName).absolutePath();
}
