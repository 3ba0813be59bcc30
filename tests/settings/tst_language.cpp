/*
 * Checks the language layer without widgets: the LanguageKeys table of section, key and default,
 * the English and French files shipped in the data folder, the Texts object that Texts::read fills
 * from an IniFile, and LanguageFiles, which finds language and help files under an AppPaths root.
 * The shipped-file tests walk LanguageKeys::all() and hold each file to it: exactly the same keys,
 * intact access keys and template markers, no byte order mark, and CR LF line ends. The reading
 * tests write small files with writeBytes into a QTemporaryDir and pass them through IniFile to
 * Texts::read before looking at any text. textsAreEmptyUntilAFileIsRead checks a Texts that never
 * read one.
 */
#include "core/AppPaths.h"
#include "settings/IniFile.h"
#include "settings/LanguageFiles.h"
#include "settings/LanguageKeys.h"
#include "settings/Texts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the path of a shipped language file inside the data folder the build names in
// ZANDOLIN_DATA_DIR; the macro is pasted next to a string literal, so it must itself expand to
// one.
QString shipped(const QString &name)
{
    return QStringLiteral(ZANDOLIN_DATA_DIR "/languages/") + name;
}

// Gives the "[section] key" label used both as a set entry and in failure messages, e.g.
// "[StatusBar] Crypted"; callers lower-case it where names should match in any case.
QString id(const QString &section, const QString &key)
{
    return QStringLiteral("[%1] %2").arg(section, key);
}

// Writes the bytes unchanged, so a test decides encoding and line ends exactly, and makes missing
// parent folders first. A failed QVERIFY or QCOMPARE here returns from this helper only; the
// caller goes on, but the test is already marked failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Where a line of `bytes` does not end in CR LF, as text; empty when all do.
QString bareLineEnd(const QByteArray &bytes)
{
    // Each byte is checked against its neighbour. For "a\r\nb\n" the LF at index 4 follows 'b' and
    // gives "bare LF at 4"; a CR as the very last byte counts as bare because nothing can follow
    // it.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return QStringLiteral("bare LF at %1").arg(i);
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return QStringLiteral("bare CR at %1").arg(i);
    }
    return {};
}

// The access key of a caption: the character after its "&", lower case;
// null when it has none. "&&" stands for the character itself.
QChar accessKey(const QString &caption)
{
    // The loop stops one short of the end, so a lone trailing "&" gives no key. For "Save &&As"
    // the pair is skipped and the result is null; for "&&Edit &Copy" it is 'c'.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        // Steps over the second "&" of a pair so it cannot start a key of its own.
        ++i;
    }
    return {};
}

// The template markers ("$$ITEM_BEGIN") a text names, in any order.
QStringList markers(const QString &text)
{
    // Static so the pattern is built once. "\w+" stops at the first non-word character, so
    // "$$ITEM_BEGIN," yields "$$ITEM_BEGIN".
    static const QRegularExpression marker(QStringLiteral("\\$\\$\\w+"));
    QStringList out;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    // Sorting makes the comparison ignore order but not repeats: a marker named twice in one file
    // must be named twice in the other.
    out.sort();
    return out;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void keyTableHasNoDuplicates();
    // QtTest runs each slot that has a _data partner once per row that partner adds, and the slot
    // reads the columns with QFETCH.
    void shippedFilesHoldExactlyTheProgramsKeys_data();
    void shippedFilesHoldExactlyTheProgramsKeys();
    void shippedTextsKeepWhatTheProgramReliesOn_data();
    void shippedTextsKeepWhatTheProgramReliesOn();
    void accessKeysAreUniqueWithinEachMenu_data();
    void accessKeysAreUniqueWithinEachMenu();
    void shippedFilesNameTheSameTemplateMarkers();
    void frenchFileIsCodePageTextWithCrLf();
    void textsAreEmptyUntilAFileIsRead();
    void fileWithOneKeyGivesDefaultsForTheRest();
    void valuesAreReadAsTheIniLayerReadsThem_data();
    void valuesAreReadAsTheIniLayerReadsThem();
    void arraysAreIndexedFromOne();
    void languageListAndLookup();
    void helpLanguageAndFile_data();
    void helpLanguageAndFile();
};

// Names are compared lower-cased, so two entries differing only in case count as a duplicate. The
// find call gets the section upper-cased and the key lower-cased and must still return the very
// entry, not merely an equal one, so find has to match both names in any case.
void TestLanguage::keyTableHasNoDuplicates()
{
    QSet<QString> seen;
    for (const LanguageKey &k : LanguageKeys::all()) {
        const QString name = id(QLatin1String(k.section), QLatin1String(k.key)).toLower();
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
        QVERIFY(LanguageKeys::find(QString::fromLatin1(k.section).toUpper(), QString::fromLatin1(k.key).toLower())
                == &k);
    }
    // A key that is not in the table gives a null result.
    QVERIFY(!LanguageKeys::find(u"Main Window", u"FZandolin.NoSuchKey"));
}

void TestLanguage::shippedFilesHoldExactlyTheProgramsKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << shipped(QStringLiteral("English.lang"));
    QTest::newRow("French") << shipped(QStringLiteral("French.lang"));
}

void TestLanguage::shippedFilesHoldExactlyTheProgramsKeys()
{
    QFETCH(QString, file);
    QVERIFY(QFileInfo(file).isFile());
    const IniFile ini(file);

    // Both sets hold lower-cased labels, so a file may spell section and key names in any case.
    QSet<QString> expected, found;
    for (const LanguageKey &k : LanguageKeys::all())
        expected.insert(id(QLatin1String(k.section), QLatin1String(k.key)).toLower());
    const QStringList sections = ini.sections();
    for (const QString &s : sections) {
        QCOMPARE(sections.count(s), 1); // a repeated section would hide keys
        for (const QString &k : ini.keys(s)) {
            const QString name = id(s, k).toLower();
            // A key given twice within a section fails here even when both values agree.
            QVERIFY2(!found.contains(name), qPrintable("repeated: " + name));
            found.insert(name);
        }
    }
    // The two set differences report both directions at once: keys the program reads that the file
    // lacks, and keys in the file that no table entry names.
    const QSet<QString> missing = expected - found;
    const QSet<QString> unknown = found - expected;
    QVERIFY2(missing.isEmpty(), qPrintable("missing: " + QStringList(missing.values()).join(", ")));
    QVERIFY2(unknown.isEmpty(), qPrintable("not read by the program: " + QStringList(unknown.values()).join(", ")));
}

// contactText is the exact status-bar prefix each file must give, its trailing blank included; the
// French one also has a blank before the colon.
void TestLanguage::shippedTextsKeepWhatTheProgramReliesOn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("contactText");
    QTest::newRow("English") << shipped(QStringLiteral("English.lang")) << QStringLiteral("Contacts: ");
    QTest::newRow("French") << shipped(QStringLiteral("French.lang")) << QStringLiteral("Contacts : ");
}

// The shipped texts are proofread translations, not copies of the built-in
// defaults; what the program builds on must survive the proofreading.
void TestLanguage::shippedTextsKeepWhatTheProgramReliesOn()
{
    QFETCH(QString, file);
    QFETCH(QString, contactText);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file must begin with its text, with no UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QString lineEnd = bareLineEnd(bytes);
    QVERIFY2(lineEnd.isEmpty(), qPrintable(lineEnd));

    const IniFile ini(file);
    for (const LanguageKey &k : LanguageKeys::all()) {
        const QString name = id(QLatin1String(k.section), QLatin1String(k.key));
        const QString def = QString::fromLatin1(k.def);
        // Values are read key by key from the table, so every key the program knows is checked,
        // and they come through the file layer rather than through Texts.
        const QString value = ini.readString(QLatin1String(k.section), QLatin1String(k.key));
        // An empty value would show as a blank caption, not as the default.
        QVERIFY2(!value.trimmed().isEmpty(), qPrintable(name));
        // A caption with an access key keeps it; no other text gains one.
        QVERIFY2(value.count(u'&') == def.count(u'&'), qPrintable(name + ": " + value));
        // Neither "::" nor two blanks in a row may appear anywhere in a value, trailing blanks
        // included, so "Contacts :  " with two closing blanks fails.
        QVERIFY2(!value.contains(QLatin1String("::")) && !value.contains(QLatin1String("  ")),
                 qPrintable(name + ": " + value));
    }

    // Texts::read then fills the named members checked below from the same IniFile.
    Texts t;
    t.read(ini);
    // The count follows the count text directly, and the contact's name the
    // delete question: both need their closing blank.
    QCOMPARE(t.ContactText, contactText);
    QVERIFY(t.DeleteString.endsWith(u' '));
    // Field captions identify fields in exports, so they must differ.
    QSet<QString> captions(t.Fields.begin(), t.Fields.end());
    // Two fields with the same caption would make the set smaller than the list.
    QCOMPARE(captions.size(), int(t.Fields.size()));
}

// Each row names one menu: a file, the section and the keys of that menu's captions. The rows are
// made for both languages from the same key lists, so a key added to a list is checked in both
// files.
void TestLanguage::accessKeysAreUniqueWithinEachMenu_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("keys");
    const QString mw = QStringLiteral("Main Window");
    const QStringList menuBar = {"FZandolin.ActionFile", "FZandolin.ActionEdit", "FZandolin.ActionTools",
                                 "FZandolin.ActionHelp"};
    const QStringList tools = {"FZandolin.ActionTools.Dial",     "FZandolin.ActionTools.Mail",
                               "FZandolin.ActionTools.Web",      "FZandolin.ActionTools.Copy",
                               "FZandolin.ActionTools.Write",    "FZandolin.Birthday",
                               "FZandolin.ActionTools.History",  "FZandolin.ActionTools.Preferences",
                               "FZandolin.ActionTools.Category", "FZandolin.ActionTools.Duplicates"};
    const QStringList help = {"FZandolin.ActionHelp.Index", "FZandolin.ActionHelp.About", "FZandolin.ActionHelp.Web"};
    const QStringList duplicates = {"Groups", "Keep", "Fields", "Merge", "Undo"};
    const QStringList editorPopUp = {"Export.PopUp1", "Export.PopUp2", "Export.PopUp3",
                                     "Export.PopUp4", "Export.PopUp5", "Export.PopUp6"};
    // addRow formats the row names, e.g. "French Tools".
    for (const char *language : {"English", "French"}) {
        const QString file = shipped(QString::fromLatin1(language) + QStringLiteral(".lang"));
        QTest::addRow("%s menu bar", language) << file << mw << menuBar;
        QTest::addRow("%s Tools", language) << file << mw << tools;
        QTest::addRow("%s Help", language) << file << mw << help;
        QTest::addRow("%s template editor pop-up", language) << file << QStringLiteral("Export") << editorPopUp;
        QTest::addRow("%s duplicate finder", language) << file << QStringLiteral("Duplicates") << duplicates;
    }
}

void TestLanguage::accessKeysAreUniqueWithinEachMenu()
{
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QStringList, keys);
    const IniFile ini(file);
    // Maps each access key already used in this menu to its caption, for the failure message;
    // captions without a key are skipped, so any number of them may lack one.
    QHash<QChar, QString> taken;
    for (const QString &key : keys) {
        // Each key is first looked up in the table, so a misspelt key in the rows fails here
        // rather than being judged by whatever the file gives for it.
        QVERIFY2(LanguageKeys::find(section, key), qPrintable(key));
        const QString caption = ini.readString(section, key);
        const QChar k = accessKey(caption);
        if (k.isNull())
            continue;
        QVERIFY2(!taken.contains(k), qPrintable(caption + " and " + taken.value(k)));
        taken.insert(k, caption);
    }
}

// Keys with no marker in either file compare equal as empty lists. The tally counts keys whose
// English text names any marker and must come to exactly three, so a text gaining its first marker
// or losing its last fails here.
void TestLanguage::shippedFilesNameTheSameTemplateMarkers()
{
    const IniFile english(shipped(QStringLiteral("English.lang")));
    const IniFile french(shipped(QStringLiteral("French.lang")));
    int named = 0;
    for (const LanguageKey &k : LanguageKeys::all()) {
        const QString section = QLatin1String(k.section), key = QLatin1String(k.key);
        const QStringList inEnglish = markers(english.readString(section, key));
        QCOMPARE(markers(french.readString(section, key)), inEnglish);
        named += int(!inEnglish.isEmpty());
    }
    QCOMPARE(named, 3); // the template messages
}

void TestLanguage::frenchFileIsCodePageTextWithCrLf()
{
    QFile f(shipped(QStringLiteral("French.lang")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Accented letters in the code page are not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    // Only the decoder's error flag matters; the decoded text is thrown away.
    Q_UNUSED(decoded);
    QVERIFY(utf8.hasError());
    // The first-name caption must also appear in its single-byte form, not just make UTF-8
    // decoding fail somewhere.
    QVERIFY(bytes.contains("Pr\xE9nom"));
    const QString lineEnd = bareLineEnd(bytes);
    QVERIFY2(lineEnd.isEmpty(), qPrintable(lineEnd));

    Texts t;
    // Reading through IniFile and Texts must turn those single bytes into Unicode letters, as the
    // general tab's caption with both accents shows.
    t.read(IniFile(f.fileName()));
    QCOMPARE(t.text(u"Main Window", u"FZandolinTSGeneral"), QStringLiteral("G\u00e9n\u00e9ral"));
    QCOMPARE(t.ContactText, QStringLiteral("Contacts : "));
    // Field captions identify fields in exports, so they must differ.
    QSet<QString> captions(t.Fields.begin(), t.Fields.end());
    QCOMPARE(captions.size(), int(t.Fields.size()));
}

// A Texts that has read nothing holds no defaults: its named members, indexed lookups and text()
// all give empty strings, and loaded stays false.
void TestLanguage::textsAreEmptyUntilAFileIsRead()
{
    const Texts t;
    QVERIFY(!t.loaded);
    QVERIFY(t.ContactText.isEmpty());
    QVERIFY(t.Crypted.isEmpty());
    QVERIFY(t.field(1).isEmpty());
    QVERIFY(t.text(u"Main Window", u"FZandolin.ActionFile").isEmpty());
}

// Only one key is written, and its value holds a byte that is not valid UTF-8. Every other key
// must come back as its table default, so read() falls back key by key, not for the file as a
// whole.
void TestLanguage::fileWithOneKeyGivesDefaultsForTheRest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Only.lang"));
    writeBytes(path, "[StatusBar]\r\nCrypted=Verschl\xFCsselt\r\n");
    Texts t;
    t.read(IniFile(path));
    QVERIFY(t.loaded);
    QCOMPARE(t.Crypted, QStringLiteral("Verschl\u00fcsselt"));
    for (const LanguageKey &k : LanguageKeys::all()) {
        // Skips the one key the file sets; qstrcmp compares the table's C strings directly.
        if (qstrcmp(k.key, "Crypted") == 0)
            continue;
        QCOMPARE(t.text(QLatin1String(k.section), QLatin1String(k.key)), QString::fromLatin1(k.def));
    }
    // The named members fall back too, to the defaults spelled out here for the count text, the
    // delete question and field 49.
    QCOMPARE(t.ContactText, QStringLiteral("Contact"));
    QCOMPARE(t.DeleteString, QStringLiteral("Are you sure you want to delete "));
    QCOMPARE(t.field(49), QStringLiteral("Address"));
}

// Each row writes a file and gives the count text it must be read as. Unquoted values lose
// trailing blanks while quoted ones keep them. A file without a byte order mark is read in the
// code page and one with it as UTF-8. An empty value stays empty rather than taking the default.
void TestLanguage::valuesAreReadAsTheIniLayerReadsThem_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("names in any case") << QByteArray("[STATUSBAR]\r\ncontacttext=Fiches: \r\n")
                                       << QStringLiteral("Fiches:");
    QTest::newRow("quotes keep a trailing blank")
        << QByteArray("[StatusBar]\r\nContactText=\"Fiches : \"\r\n") << QStringLiteral("Fiches : ");
    QTest::newRow("code page") << QByteArray("[StatusBar]\nContactText=\xC9l\xE9ments \x80\n")
                               << QStringLiteral("\u00c9l\u00e9ments \u20ac");
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF[StatusBar]\r\nContactText=\xC3\x89l\xC3\xA9ments \xE2\x82\xAC\r\n")
        << QStringLiteral("\u00c9l\u00e9ments \u20ac");
    // A 3000-character value comes back cut to its first 2047 characters.
    QTest::newRow("2047 characters at most")
        << (QByteArray("[StatusBar]\r\nContactText=") + QByteArray(3000, 'x') + "\r\n") << QString(2047, u'x');
    QTest::newRow("empty value stays empty") << QByteArray("[StatusBar]\r\nContactText=\r\n") << QString();
}

void TestLanguage::valuesAreReadAsTheIniLayerReadsThem()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.lang"));
    writeBytes(path, content);
    Texts t;
    t.read(IniFile(path));
    QCOMPARE(t.ContactText, expected);
    // Section and key are cased differently again, so text() must match names in any case and
    // agree with the named member on every row.
    QCOMPARE(t.text(u"statusbar", u"CONTACTTEXT"), expected);
}

// History dates, messages and fields are keyed from 1 (Date1, the Message key 8, Field48), and
// entries the file leaves out keep their defaults. Dates run 1 to 14 and fields up to 49, so date
// 0, date 15 and field 50 give empty strings.
void TestLanguage::arraysAreIndexedFromOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.lang"));
    writeBytes(path, "[History]\r\nDate1=first\r\nDate14=last\r\n[Message]\r\n8=eight\r\n[Fields]\r\nField48=born\r\n");
    Texts t;
    t.read(IniFile(path));
    QCOMPARE(t.historyDate(1), QStringLiteral("first"));
    QCOMPARE(t.historyDate(14), QStringLiteral("last"));
    QCOMPARE(t.historyDate(7), QStringLiteral("Monday"));
    QCOMPARE(t.message(8), QStringLiteral("eight"));
    QCOMPARE(t.message(1), QStringLiteral("File error"));
    QCOMPARE(t.field(48), QStringLiteral("born"));
    QCOMPARE(t.field(1), QStringLiteral("First name"));
    QVERIFY(t.historyDate(0).isEmpty() && t.historyDate(15).isEmpty() && t.field(50).isEmpty());
}

void TestLanguage::languageListAndLookup()
{
    QTemporaryDir dir;
    const AppPaths paths(dir.path(), QStringLiteral("zandolin"));
    // A missing languages folder and an empty one both give an empty list.
    QVERIFY(LanguageFiles::list(paths).isEmpty()); // no folder at all
    QDir().mkpath(paths.languagesDir());
    QVERIFY(LanguageFiles::list(paths).isEmpty());

    // Only regular files ending in .lang, in any case, are listed, by base name and sorted.
    // notes.txt, Old.lang.bak and the folder Folder.lang are left out.
    for (const char *name : {"French.lang", "English.lang", "German.lang", "notes.txt", "Old.lang.bak", "Upper.LANG"})
        writeBytes(paths.languagesDir() + QLatin1Char('/') + QLatin1String(name), "[StatusBar]\r\n");
    QDir().mkpath(paths.languagesDir() + QStringLiteral("/Folder.lang"));
    QCOMPARE(LanguageFiles::list(paths), (QStringList{QStringLiteral("English"), QStringLiteral("French"),
                                                      QStringLiteral("German"), QStringLiteral("Upper")}));

    QCOMPARE(LanguageFiles::find(paths, QStringLiteral("German")), paths.languageFile(QStringLiteral("German")));
    // Names match in any case, as on the system the files come from.
    QCOMPARE(LanguageFiles::find(paths, QStringLiteral("german")), paths.languageFile(QStringLiteral("German")));
    // The returned path keeps the file's own spelling of the extension.
    QCOMPARE(LanguageFiles::find(paths, QStringLiteral("Upper")), paths.languagesDir() + QStringLiteral("/Upper.LANG"));
    QVERIFY(LanguageFiles::find(paths, QStringLiteral("Klingon")).isEmpty());
    QVERIFY(LanguageFiles::find(paths, QStringLiteral("Folder")).isEmpty());
    // Unknown names, folders and the empty name all give an empty path.
    QVERIFY(LanguageFiles::find(paths, QString()).isEmpty());
    writeBytes(dir.filePath(QStringLiteral("Outside.lang")), "[StatusBar]\r\n");
    // Outside.lang does exist one level above the languages folder, so only a check on the name
    // itself can turn "../Outside" away.
    QVERIFY(LanguageFiles::find(paths, QStringLiteral("../Outside")).isEmpty());
}

// Only an exact "French" keeps French help and "English" English help. Any other name, French in
// other case, and the empty name all fall back to English.
void TestLanguage::helpLanguageAndFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("help");
    QTest::newRow("French") << "French"
                            << "French";
    QTest::newRow("English") << "English"
                             << "English";
    QTest::newRow("German") << "German"
                            << "English";
    QTest::newRow("other case") << "french"
                                << "English";
    QTest::newRow("empty") << ""
                           << "English";
}

void TestLanguage::helpLanguageAndFile()
{
    QFETCH(QString, language);
    QFETCH(QString, help);
    QCOMPARE(LanguageFiles::helpLanguage(language), help);
    QTemporaryDir dir;
    // The root holds "/sub/..", so the help path must come back resolved to the temporary folder,
    // e.g. help/zandolinFrench.chm directly under it.
    const AppPaths paths(dir.path() + QStringLiteral("/sub/.."), QStringLiteral("zandolin"));
    QCOMPARE(LanguageFiles::helpFile(paths, help), QDir(dir.path()).absoluteFilePath("help/zandolin" + help + ".chm"));
}

// Creates a core application only, since no test here builds widgets.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
