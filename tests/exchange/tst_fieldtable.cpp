// The table of numbered fields against what find and the language texts
// hold, and the names export and printing look fields up by.
#include "book/FieldTable.h"
#include "settings/LanguageKeys.h"
#include "tools/FindEngine.h"

#include <QtTest>

#include <set>
#include <string>

// Checks that the field table, the find engine and the language defaults describe the same fields,
// and that each lookup returns the very table entry it was built from.
class TestFieldTable : public QObject
{
    Q_OBJECT
private slots:
    void numbersAndCaptionKeys();
    void agreesWithFind();
    void agreesWithLanguageDefaults();
    void everySlotHasOneField();
    void namesAreDistinctAndFoundAgain();
    void reportVariables_data();
    void reportVariables();
    void values();
};

void TestFieldTable::numbersAndCaptionKeys()
{
    // byNumber must hand back the address of the entry inside all(), not a copy. Each caption key
    // is "Field" followed by the number, so field 7 must use "Field7".
    QCOMPARE(int(FieldTable::all().size()), FieldTable::Count);
    for (const FieldInfo &f : FieldTable::all()) {
        QCOMPARE(FieldTable::byNumber(f.number), &f);
        QCOMPARE(QByteArray(f.captionKey), "Field" + QByteArray::number(f.number));
    }
    // Numbers outside the table, here 0 and 50, give a null pointer rather than a nearby entry.
    QVERIFY(!FieldTable::byNumber(0));
    QVERIFY(!FieldTable::byNumber(50));
    QVERIFY(FieldTable::byNumber(FieldTable::ChildrenField)->isChildren());
    QCOMPARE(FieldTable::byNumber(FieldTable::AddressField)->slotCount, 0);
}

void TestFieldTable::agreesWithFind()
{
    // Contact fields are numbered 1 to ContactFieldCount, and each one maps to a find entry. A
    // field's slots are contiguous: a field with slot 10 and slotCount 3 must match find slots
    // {10, 11, 12}.
    QCOMPARE(FindEngine::EntryCount, FieldTable::ContactFieldCount);
    for (int n = 1; n <= FieldTable::ContactFieldCount; ++n) {
        const FieldInfo &f = *FieldTable::byNumber(n);
        std::vector<int> expected;
        for (int i = 0; i < f.slotCount; ++i)
            expected.push_back(f.slot + i);
        QCOMPARE(FindEngine::slotsOfEntry(f.findEntry), expected);
        QCOMPARE(QByteArray(FindEngine::defaultCaption(f.findEntry)), QByteArray(f.caption));
    }
    // The address field has no find entry and uses 0 in its place.
    QCOMPARE(FieldTable::byNumber(FieldTable::AddressField)->findEntry, 0);
}

void TestFieldTable::agreesWithLanguageDefaults()
{
    // Each caption's default text sits in the "Fields" section under its caption key. The birthday
    // label is checked separately because it has its own section and key.
    for (const FieldInfo &f : FieldTable::all())
        QCOMPARE(LanguageKeys::defaultText("Fields", f.captionKey), QString::fromLatin1(f.caption));
    QCOMPARE(LanguageKeys::defaultText(FieldTable::BirthdayLabelSection, FieldTable::BirthdayLabelKey),
             QString::fromLatin1(FieldTable::BirthdayLabelDefault));
}

void TestFieldTable::everySlotHasOneField()
{
    // A zero entry means the slot is unclaimed. Zero is never a field number, since byNumber(0) is
    // null. The first loop fails on a slot claimed twice, and the second loop fails on one claimed
    // by no field.
    std::vector<int> fieldOfSlot(TEnreg::TextCount, 0);
    for (const FieldInfo &f : FieldTable::all())
        for (int i = 0; i < f.slotCount; ++i) {
            QCOMPARE(fieldOfSlot[size_t(f.slot + i)], 0);
            fieldOfSlot[size_t(f.slot + i)] = f.number;
        }
    for (int slot = 0; slot < TEnreg::TextCount; ++slot) {
        // The failure message carries the slot number that has no field.
        QVERIFY2(fieldOfSlot[size_t(slot)] != 0, qPrintable(QString::number(slot)));
        QCOMPARE(FieldTable::bySlot(slot)->number, fieldOfSlot[size_t(slot)]);
    }
}

void TestFieldTable::namesAreDistinctAndFoundAgain()
{
    std::set<std::string> macros, columns, controls, variables;
    for (const FieldInfo &f : FieldTable::all()) {
        // An empty name means the field has none of that kind. insert(...).second is false on a
        // duplicate, which makes the check fail.
        if (*f.macro) {
            QVERIFY(macros.insert(f.macro).second);
            QVERIFY(QByteArray(f.macro).startsWith("$$ITEM_"));
            QCOMPARE(FieldTable::byMacro(f.macro), &f);
        }
        if (*f.sqlColumn) {
            QVERIFY2(columns.insert(f.sqlColumn).second, f.sqlColumn);
            QCOMPARE(FieldTable::bySqlColumn(f.sqlColumn), &f);
        }
        if (*f.formControl) {
            QVERIFY(controls.insert(f.formControl).second);
            QCOMPARE(FieldTable::byFormControl(f.formControl), &f);
        }
        // Report values, aliases and captions share one namespace, so no two of them may be equal,
        // even across different fields.
        for (const char *v : {f.reportValue, f.reportAlias, f.reportCaption})
            if (*v)
                QVERIFY2(variables.insert(v).second, v);
        QCOMPARE(FieldTable::byCaptionKey(f.captionKey), &f);
    }
    // Every contact field has a macro, a column and a control; the address none.
    QCOMPARE(int(macros.size()), FieldTable::ContactFieldCount);
    QCOMPARE(int(columns.size()), FieldTable::ContactFieldCount);
    QCOMPARE(int(controls.size()), FieldTable::ContactFieldCount);
    QVERIFY(QByteArray(FieldTable::byNumber(40)->sqlColumn) != FieldTable::byNumber(15)->sqlColumn);
    QVERIFY(!FieldTable::byMacro(""));
    // Lookup by macro needs an exact table name; a made-up "$$ITEM_" name finds nothing.
    QVERIFY(!FieldTable::byMacro("$$ITEM_name"));
}

void TestFieldTable::reportVariables_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<int>("field"); // 0: not a variable of any field
    // Variable names are matched exactly as the table spells them, misspellings included. Lookup
    // is case-sensitive, so "Name" finds field 1 but "name" does not.
    QTest::newRow("value") << QByteArray("Name") << 1;
    QTest::newRow("misspelt street") << QByteArray("Adress") << 5;
    QTest::newRow("street") << QByteArray("Street") << 5;
    QTest::newRow("first company e-mail") << QByteArray("CompanyEMail") << 42;
    QTest::newRow("caption of the third company e-mail") << QByteArray("CompanyEMailId") << 44;
    QTest::newRow("short postal code caption") << QByteArray("CompanyPostalCodId") << 27;
    QTest::newRow("misspelt assistant fax") << QByteArray("AssitantFaxNumberId") << 39;
    QTest::newRow("birthday label") << QByteArray("BirthdayId") << 48;
    QTest::newRow("address caption") << QByteArray("AddressId") << 49;
    QTest::newRow("children") << QByteArray("Children") << 47;
    QTest::newRow("no company value") << QByteArray("Company") << 0;
    QTest::newRow("no telex value") << QByteArray("Telex") << 0;
    QTest::newRow("case counts") << QByteArray("name") << 0;
}

void TestFieldTable::reportVariables()
{
    QFETCH(QByteArray, variable);
    QFETCH(int, field);
    const FieldInfo *f = FieldTable::byReportVariable(variable);
    // A null result counts as field 0, matching the rows that expect no field.
    QCOMPARE(f ? f->number : 0, field);
}

void TestFieldTable::values()
{
    TEnreg r;
    r.setText(TEnreg::Comment, "a\r\nb");
    r.setChild(0, "Tom");
    r.setChild(1, "Lea");
    // A plain text field comes back unchanged, embedded CR LF included.
    QCOMPARE(FieldTable::value(r, *FieldTable::byNumber(23), "/"), QByteArray("a\r\nb"));
    // Each of the ten child entries is followed by the separator. "Tom" and "Lea" plus eight empty
    // children therefore give nine slashes after "Lea".
    QCOMPARE(FieldTable::value(r, *FieldTable::byNumber(47), "/"), QByteArray("Tom/Lea/////////"));
    // An empty record still yields ten separators, one per empty child.
    QCOMPARE(FieldTable::value(TEnreg(), *FieldTable::byNumber(47), "<BR>"), QByteArray("<BR>").repeated(10));
    // The address field has no slots, so its value is empty.
    QCOMPARE(FieldTable::value(r, *FieldTable::byNumber(49), "/"), QByteArray());
}

QTEST_GUILESS_MAIN(TestFieldTable)
#include "tst_fieldtable.moc"
