/*
 * Checks that IniFile reads and writes settings files with CRLF line endings, that Settings fills
 * its fields from such a file through the SettingsKeys table, and that RecentList and the shortcut
 * code helpers behave as expected. Each test builds its own file inside a fresh QTemporaryDir, so
 * no test depends on another's file. Data-driven cases pair a _data function, which fills the
 * rows, with the test of the same name, which fetches one row at a time.
 */
#include "core/AppPaths.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // A failed QVERIFY here returns only from this helper, not from the calling test, which then
    // runs on without the file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}
QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so any later contains or startsWith check on it
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void namesMatchInAnyCase();
    void integers_data();
    void integers();
    void floats_data();
    void floats();
    void longValuesAreCut();
    void writesReplaceInPlace();
    void deleteKey();
    void refusedWrite();
    void codePageAndUtf8();
    void defaultsWithoutFile();
    void settingsFromFile();
    void everyKeyWrittenIsReadBack();
    void recentList();
    void shortcutCodes();
};

void TestSettings::namesMatchInAnyCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    // The file uses upper-case names and spaces around the value, so the reads below check
    // case-insensitive section and key matching and that the value is trimmed.
    writeFile(path, "[PREFERENCES]\r\nAUTOLOAD=1\r\nLoadFile = C:\\books\\a.zdl \r\n");
    const IniFile ini(path);
    QCOMPARE(ini.readBool(QStringLiteral("Preferences"), QStringLiteral("AutoLoad"), false), true);
    QCOMPARE(ini.readString(QStringLiteral("preferences"), QStringLiteral("loadfile")),
             QStringLiteral("C:\\books\\a.zdl"));
    // A missing section yields the caller's default rather than an empty string.
    QCOMPARE(ini.readString(QStringLiteral("Missing"), QStringLiteral("x"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
}

void TestSettings::integers_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-7") << -7;
    // The 0x prefix is read as hexadecimal: 4*4096 + 0*256 + 4*16 + 14 = 16462.
    QTest::newRow("hex") << QByteArray("0x404E") << 16462;
    QTest::newRow("hex upper") << QByteArray("0X1f") << 31;
    // A prefix with no digits, plain text, an empty value and trailing junk all give the default
    // 99, so the whole value must parse as a number.
    QTest::newRow("bare 0x") << QByteArray("0x") << 99;
    QTest::newRow("text") << QByteArray("abc") << 99;
    QTest::newRow("empty") << QByteArray("") << 99;
    QTest::newRow("trailing junk") << QByteArray("12abc") << 99;
}

void TestSettings::integers()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    writeFile(path, "[S]\r\nK=" + stored + "\r\n");
    QCOMPARE(IniFile(path).readInteger(QStringLiteral("S"), QStringLiteral("K"), 99), expected);
}

void TestSettings::floats_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << QByteArray("2") << 2.0;
    QTest::newRow("point") << QByteArray("2.5") << 2.5;
    // Only a decimal point is accepted, so "2,5" falls back to the default 3.0.
    QTest::newRow("decimal comma gives the default") << QByteArray("2,5") << 3.0;
    QTest::newRow("empty gives the default") << QByteArray("") << 3.0;
}

void TestSettings::floats()
{
    QFETCH(QByteArray, stored);
    QFETCH(double, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    writeFile(path, "[History]\r\nStorage=" + stored + "\r\n");
    QCOMPARE(IniFile(path).readFloat(QStringLiteral("History"), QStringLiteral("Storage"), 3.0), expected);
    // Written in shortest form.
    IniFile ini(path);
    QVERIFY(ini.writeFloat(QStringLiteral("History"), QStringLiteral("Storage"), 3.0));
    // 3.0 is stored as "3" and 0.1 as "0.1", with no trailing zeros.
    QVERIFY(readFile(path).contains("Storage=3\r\n"));
    QVERIFY(ini.writeFloat(QStringLiteral("History"), QStringLiteral("Storage"), 0.1));
    QVERIFY(readFile(path).contains("Storage=0.1\r\n"));
}

void TestSettings::longValuesAreCut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    // 2047 characters is the longest value that comes back whole.
    const QByteArray exact(2047, 'a');
    writeFile(path, "[S]\r\nExact=" + exact + "\r\nLong=" + exact + "bcd\r\n");
    const IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Exact")).size(), 2047);
    // A longer value keeps its first 2047 characters and drops the rest ("bcd").
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Long")), QString::fromLatin1(exact));
}

void TestSettings::writesReplaceInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    writeFile(path, "; kept comment\r\n[Size]\r\nFormX=800\r\nFormY=640\r\n\r\n[Other]\r\nA=1\r\n");
    IniFile ini(path);
    // The key matches case-insensitively and is replaced where it stands, keeping its spelling
    // "FormX". A new key goes after the section's last key, before its blank line. A new section
    // is added at the end after a blank line. The leading comment is kept.
    QVERIFY(ini.writeInteger(QStringLiteral("SIZE"), QStringLiteral("formx"), 1024));
    QVERIFY(ini.writeInteger(QStringLiteral("Size"), QStringLiteral("Max"), 1));
    QVERIFY(ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v")));
    QCOMPARE(readFile(path), QByteArray("; kept comment\r\n[Size]\r\nFormX=1024\r\nFormY=640\r\nMax=1\r\n\r\n"
                                        "[Other]\r\nA=1\r\n\r\n[New]\r\nKey=v\r\n"));
    // A fresh reader sees what was written.
    QCOMPARE(IniFile(path).readInteger(QStringLiteral("size"), QStringLiteral("FORMX"), 0), 1024);
}

void TestSettings::deleteKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    writeFile(path, "[MRUList]\r\nMRU1=a\r\nMRU2=b\r\n");
    IniFile ini(path);
    QVERIFY(ini.deleteKey(QStringLiteral("mrulist"), QStringLiteral("mru1")));
    // Deleting a key that is not there still reports success and leaves the file as it was.
    QVERIFY(ini.deleteKey(QStringLiteral("MRUList"), QStringLiteral("absent")));
    QCOMPARE(readFile(path), QByteArray("[MRUList]\r\nMRU2=b\r\n"));
}

void TestSettings::refusedWrite()
{
    // A folder that is really a file cannot hold the settings file, even for root.
    QTemporaryDir dir;
    // Creating a plain file named notadir makes the folder in the path a file, so the write must
    // fail whatever the process's permissions.
    writeFile(dir.filePath(QStringLiteral("notadir")), "x");
    const QString path = dir.filePath(QStringLiteral("notadir/z.ini"));
    IniFile ini(path);
    const Status s = ini.writeInteger(QStringLiteral("Size"), QStringLiteral("FormX"), 1);
    QVERIFY(!s.ok);
    // A failed write returns a Status with ok false and a message naming the full path.
    QCOMPARE(s.message, QStringLiteral("Unable to write to %1").arg(path));
}

void TestSettings::codePageAndUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    // The byte 0xE9, in a file without a byte-order mark, is read through the code page as é.
    writeFile(path, "[P]\r\nLoadFile=/home/\xE9lodie/carnet.zdl\r\n");
    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("P"), QStringLiteral("LoadFile")),
             QStringLiteral("/home/\u00E9lodie/carnet.zdl"));
    // A value the code page can hold keeps the file in the code page.
    QVERIFY(ini.writeString(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("\u20AC")));
    // The euro sign fits in the code page, so it is stored as the single byte 0x80 and no mark is
    // added.
    QVERIFY(readFile(path).contains("A=\x80\r\n"));
    // One it cannot hold turns the file into UTF-8 rather than lose it.
    QVERIFY(ini.writeString(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("\u0416")));
    // After the switch, the file starts with the UTF-8 byte-order mark.
    QVERIFY(readFile(path).startsWith("\xEF\xBB\xBF"));
    const IniFile again(path);
    QCOMPARE(again.readString(QStringLiteral("P"), QStringLiteral("B")), QStringLiteral("\u0416"));
    // The value read earlier through the code page is still correct after the switch, so old
    // values are carried over into UTF-8 too.
    QCOMPARE(again.readString(QStringLiteral("P"), QStringLiteral("LoadFile")),
             QStringLiteral("/home/\u00E9lodie/carnet.zdl"));
}

void TestSettings::defaultsWithoutFile()
{
    QTemporaryDir dir;
    const AppPaths paths(dir.path(), QStringLiteral("zandolin"));
    Settings s;
    // No settings file exists in the new folder, so every field keeps its default.
    s.read(IniFile(paths.settingsFile()), paths);
    QCOMPARE(s.Language, QStringLiteral("English"));
    QVERIFY(s.Group && s.ConfirmDelete && s.ConfirmUndo && !s.AutoLoad);
    QCOMPARE(s.FormX, 800);
    QCOMPARE(s.FormY, 640);
    QCOMPARE(s.MRUNumber, 4);
    QCOMPARE(s.Storage, 3.0);
    QCOMPARE(s.ShortcutNext, 0x4028);     // Ctrl+Down
    QCOMPARE(s.ShortcutPrevious, 0x4026); // Ctrl+Up
    // With no file, the load folder is the program folder.
    QCOMPARE(s.loadDir, paths.programDir());
    int shown = 0;
    for (bool b : s.Icones)
        shown += b;
    // Exactly 14 toolbar entries are shown by default.
    QCOMPARE(shown, 14);
    QVERIFY(s.Icones[0] && !s.Icones[4] && s.Icones[13] && !s.Icones[28]);
}

void TestSettings::settingsFromFile()
{
    QTemporaryDir dir;
    const AppPaths paths(dir.path(), QStringLiteral("zandolin"));
    // FolderOptionLoad=0 and SameFolder=1 send the load, export and import folders to the files
    // folder. Index=0 hides the third column, so Col3 is ignored.
    writeFile(paths.settingsFile(), "[Preferences]\r\nFolderOptionLoad=0\r\nSameFolder=1\r\nIndex=0\r\n"
                                    "[Size]\r\nCol3=99\r\nFormX=5000\r\n[Icones]\r\nImport=1\r\nNew=0\r\n");
    Settings s;
    s.read(IniFile(paths.settingsFile()), paths);
    QCOMPARE(s.loadDir, paths.filesDir());
    QCOMPARE(s.exportDir, paths.filesDir());
    QCOMPARE(s.importDir, paths.filesDir());
    QCOMPARE(s.Col3, 60);    // not read while the third column is hidden
    QCOMPARE(s.FormX, 5000); // the window clamps it to the screen
    // Import=1 turns on an entry that is off by default (index 4), and New=0 turns off one that is
    // on by default (index 0).
    QVERIFY(s.Icones[4] && !s.Icones[0]);
}

void TestSettings::everyKeyWrittenIsReadBack()
{
    // Each key of the table, written with a value other than its default,
    // comes back under the same section, key and type.
    QTemporaryDir dir;
    const AppPaths paths(dir.path(), QStringLiteral("zandolin"));
    Settings written;
    written.Index = true; // Col3 is only read while its column shows
    int n = 0;
    for (const SettingKey &k : SettingsKeys::all()) {
        // n numbers the keys so that each int and string value differs from every other.
        ++n;
        std::visit(
            [&](auto member) {
                using T = std::remove_cv_t<std::remove_reference_t<decltype(written.*member)>>;
                // Each bool becomes the opposite of its default, except Index, which stays true so
                // that Col3 is read back. MRUNumber gets 2 instead of 1000+n. The string holds é
                // to test encoding.
                if constexpr (std::is_same_v<T, bool>)
                    written.*member = !(Settings().*member) || member == &Settings::Index;
                else if constexpr (std::is_same_v<T, int>)
                    written.*member = member == &Settings::MRUNumber ? 2 : 1000 + n;
                else if constexpr (std::is_same_v<T, double>)
                    written.*member = 7.5;
                else
                    written.*member = QStringLiteral("/value %1 \u00e9").arg(n);
            },
            k.member);
    }
    // As settingsFromFile shows, SameFolder=1 makes reading set the export and import folders to
    // the files folder, so it is cleared here for those fields to read back as written.
    written.SameFolder = false;
    IniFile ini(paths.settingsFile());
    for (const SettingKey &k : SettingsKeys::all())
        std::visit([&](auto member) { QVERIFY(written.write(ini, member)); }, k.member);
    // find matches section and key names in any case, as the lower-case names here show.
    QVERIFY(SettingsKeys::find("preferences", "loadfile"));
    // Integers are stored as plain decimal text, so MRUNumber reads back as the string "2".
    QCOMPARE(IniFile(paths.settingsFile()).readString(QStringLiteral("MRUList"), QStringLiteral("Number")),
             QStringLiteral("2"));

    Settings read;
    read.read(IniFile(paths.settingsFile()), paths);
    for (const SettingKey &k : SettingsKeys::all())
        std::visit([&](auto member) { QVERIFY2(read.*member == written.*member, k.key); }, k.member);
}

void TestSettings::recentList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.ini"));
    writeFile(path, "[MRUList]\r\nMRU1=/b/one.zdl\r\nMRU2=\r\nMRU3=/b/three.zdl\r\nMRU9=/keep\r\n");
    IniFile ini(path);
    RecentList list(4);
    // Loading keeps entries in key order and skips the empty MRU2. MRU9 lies beyond the length of
    // 4, so it is not read.
    list.load(ini, QStringLiteral("MRUList"));
    QCOMPARE(list.items(), QStringList({QStringLiteral("/b/one.zdl"), QStringLiteral("/b/three.zdl")}));
    // With [one, three] loaded, adding THREE gives [THREE, one]. Then four, five and six each go
    // to the front, and the list stays at four by dropping one.zdl from the end.
    list.add(QStringLiteral("/b/THREE.zdl")); // same file in another case: moves up, takes the new text
    list.add(QStringLiteral("/b/four.zdl"));
    list.add(QStringLiteral("/b/five.zdl"));
    list.add(QStringLiteral("/b/six.zdl"));
    QCOMPARE(list.items(), QStringList({QStringLiteral("/b/six.zdl"), QStringLiteral("/b/five.zdl"),
                                        QStringLiteral("/b/four.zdl"), QStringLiteral("/b/THREE.zdl")}));
    QVERIFY(list.store(ini, QStringLiteral("MRUList")));
    const IniFile back(path);
    QCOMPARE(back.readString(QStringLiteral("MRUList"), QStringLiteral("MRU4")), QStringLiteral("/b/THREE.zdl"));
    // Storing writes only MRU1 to MRU4 and leaves MRU9 untouched.
    QCOMPARE(back.readString(QStringLiteral("MRUList"), QStringLiteral("MRU9")), QStringLiteral("/keep"));

    // Two entries in a list of four: keys 3 and 4 are deleted.
    RecentList shorter(4);
    shorter.add(QStringLiteral("/b/a.zdl"));
    QVERIFY(shorter.store(ini, QStringLiteral("MRUList")));
    // Only MRU1 is written here, so the MRU2 left by the earlier store must be removed.
    QVERIFY(!IniFile(path).hasKey(QStringLiteral("MRUList"), QStringLiteral("MRU2")));

    // A list of length 0 neither reads nor writes anything.
    RecentList none(0);
    none.load(ini, QStringLiteral("MRUList"));
    none.add(QStringLiteral("/b/x.zdl"));
    QVERIFY(none.items().isEmpty());
    const QByteArray before = readFile(path);
    QVERIFY(none.store(ini, QStringLiteral("MRUList")));
    // With length 0, load and add are ignored, and store reports success without changing a byte
    // of the file.
    QCOMPARE(readFile(path), before);
}

void TestSettings::shortcutCodes()
{
    // 16464 is 0x4000 plus 0x50, and the expected result is Ctrl+P, so 0x4000 carries Ctrl and the
    // low byte the key. The Shift+F3 case shows 0x2000 carrying Shift.
    QCOMPARE(qtKeyFromShortcutCode(16464), (Qt::CTRL | Qt::Key_P).toCombined());
    QCOMPARE(qtKeyFromShortcutCode(16462), (Qt::CTRL | Qt::Key_N).toCombined());
    QCOMPARE(qtKeyFromShortcutCode(0x2000 | 0x72), (Qt::SHIFT | Qt::Key_F3).toCombined());
    // Each code must survive a round trip through the Qt key form unchanged, including a code with
    // two modifier bits set.
    for (int code : {16464, 16462, 0x8000 | 'A', 0x2000 | 0x4000 | 0x28})
        QCOMPARE(shortcutCodeFromQtKey(qtKeyFromShortcutCode(code)), code);
}

// The tests need no GUI, so they run under a core application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
