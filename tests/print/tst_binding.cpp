// The report engine's view of the output list: which contact it is on, what
// each variable answers, and what it gets past the last contact.
#include "print/ReportBinding.h"
#include "support/Contacts.h"

#include <QtTest>

using TestSupport::contact;

namespace {

// A contact whose every slot holds its own number: "s0", "s1", ...
TEnreg numbered(const QByteArray &prefix)
{
    TEnreg r;
    for (int s = 0; s < TEnreg::TextCount; ++s)
        r.setText(s, prefix + QByteArray::number(s));
    return r;
}

// Captions of a language in use: "C1" to "C49".
QStringList languageCaptions()
{
    QStringList c;
    // The list starts at index 0, so the caption at index n-1 is "Cn".
    for (int n = 1; n <= 49; ++n)
        c << QStringLiteral("C%1").arg(n);
    return c;
}

// book and list are declared before binding, so both are constructed before binding is built from
// them; list is filled afterwards, in the constructor body.
struct Fixture
{
    std::vector<TEnreg> book;
    OutputListState list;
    ReportBinding binding;

    // Prints the given records, in this order.
    Fixture(std::vector<TEnreg> records, std::vector<int> order)
        : book(std::move(records)), binding(book, list, BookCodec(CodePage::Utf8), languageCaptions(), "Born on:")
    {
        // Each entry of order is an index into book, and the first entry is printed first.
        std::vector<ListedRow> rows;
        for (int r : order)
            rows.push_back({r, false});
        list.build(rows, false);
    }

    QString value(const QString &name)
    {
        // Prefilled, so a test can tell a name the binding answered from one it left alone.
        QString v = QStringLiteral("untouched");
        binding.value(name, v);
        return v;
    }
};

} // namespace

class TestBinding : public QObject
{
    Q_OBJECT
private slots:
    void valueVariables_data();
    void valueVariables();
    void captionVariables_data();
    void captionVariables();
    void otherNamesAreLeftAlone_data();
    void otherNamesAreLeftAlone();
    void childrenEachEndWithCr();
    void walksTheListInOrder();
    void pastTheEndAnswersTheLastContact();
    void firstStartsOver();
    void emptyListIsAtEnd();
    void builtInCaptions();
    void decodesTheBookCodePage();
};

void TestBinding::valueVariables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("slot");
    // "Adress" and "Street" both read the Street slot, and "CompanyEMail" reads CompanyEMail1.
    const std::pair<const char *, int> rows[] = {
        {"Name", TEnreg::Name},
        {"Surname", TEnreg::Surname},
        {"Title", TEnreg::Title},
        {"Nickname", TEnreg::Nickname},
        {"Adress", TEnreg::Street},
        {"Street", TEnreg::Street},
        {"City", TEnreg::City},
        {"PostalCode", TEnreg::PostalCode},
        {"State", TEnreg::State},
        {"Country", TEnreg::Country},
        {"PhoneNumber1", TEnreg::PhoneNumber1},
        {"PhoneNumber2", TEnreg::PhoneNumber2},
        {"PhoneNumber3", TEnreg::PhoneNumber3},
        {"FaxNumber", TEnreg::FaxNumber},
        {"WorkNumber", TEnreg::WorkNumber},
        {"MobileNumber", TEnreg::MobileNumber},
        {"PagerNumber", TEnreg::PagerNumber},
        {"Birthday", TEnreg::Birthday},
        {"EMail1", TEnreg::EMail1},
        {"EMail2", TEnreg::EMail2},
        {"EMail3", TEnreg::EMail3},
        {"Web1", TEnreg::Web1},
        {"Web2", TEnreg::Web2},
        {"Icq", TEnreg::Icq},
        {"Comment", TEnreg::Comment},
        {"CompanyStreet", TEnreg::CompanyStreet},
        {"CompanyCity", TEnreg::CompanyCity},
        {"CompanyPostCode", TEnreg::CompanyPostCode},
        {"CompanyState", TEnreg::CompanyState},
        {"CompanyCountry", TEnreg::CompanyCountry},
        {"Department", TEnreg::Department},
        {"Office", TEnreg::Office},
        {"JobTitle", TEnreg::JobTitle},
        {"Assistant", TEnreg::Assistant},
        {"CompanyPhone", TEnreg::CompanyPhone},
        {"CompanyFax", TEnreg::CompanyFax},
        {"OfficePhone", TEnreg::OfficePhone},
        {"OfficeFax", TEnreg::OfficeFax},
        {"AssistantPhone", TEnreg::AssistantPhone},
        {"AssistantFax", TEnreg::AssistantFax},
        {"CompanyEMail", TEnreg::CompanyEMail1},
        {"CompanyWeb", TEnreg::CompanyWeb},
        {"Spouse", TEnreg::Spouse},
    };
    for (const auto &[name, slot] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << slot;
}

void TestBinding::valueVariables()
{
    QFETCH(QString, name);
    QFETCH(int, slot);
    // The second contact is printed first: the answer comes from the
    // position in the list, not from the record number.
    Fixture f({numbered("a"), numbered("b")}, {1, 0});
    QString v;
    QVERIFY(f.binding.value(name, v));
    // For "City" this is "b" followed by the number of TEnreg::City, taken from record 1, the
    // first row in the list.
    QCOMPARE(v, QStringLiteral("b%1").arg(slot));
    f.binding.next();
    // After next(), the second row (record 0) answers, with the "a" prefix.
    QCOMPARE(f.value(name), QStringLiteral("a%1").arg(slot));
}

void TestBinding::captionVariables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const char *const names[] = {
        "NameId",
        "SurnameId",
        "TitleId",
        "NicknameId",
        "StreetId",
        "CityId",
        "PostalCodeId",
        "StateId",
        "CountryId",
        "PhoneNumber1Id",
        "PhoneNumber2Id",
        "PhoneNumber3Id",
        "FaxNumberId",
        "WorkNumberId",
        "MobileNumberId",
        "PagerNumberId",
        "EMail1Id",
        "EMail2Id",
        "EMail3Id",
        "Web1Id",
        "Web2Id",
        "IcqId",
        "CommentId",
        "CompanyId",
        "CompanyStreetId",
        "CompanyCityId",
        "CompanyPostalCodId",
        "CompanyStateId",
        "CompanyCountryId",
        "DepartmentId",
        "OfficeId",
        "JobTitleId",
        "AssistantId",
        "CompanyPhoneNumberId",
        "CompanyFaxNumberId",
        "OfficePhoneNumberId",
        "OfficeFaxNumberId",
        "AssistantPhoneNumberId",
        "AssitantFaxNumberId",
        "CompanyMobileId",
        "TelexId",
        "CompanyEMail1Id",
        "CompanyEMail2Id",
        "CompanyEMailId",
        "CompanyWebId",
        "SpouseId",
        "ChildrenId",
    };
    // The names take captions C1 to C47 in array order; BirthdayId answers the separate caption
    // given to the constructor, and AddressId the 49th caption.
    int n = 1;
    for (const char *name : names)
        QTest::newRow(name) << QString::fromLatin1(name) << QStringLiteral("C%1").arg(n++);
    QTest::newRow("BirthdayId") << "BirthdayId"
                                << "Born on:";
    QTest::newRow("AddressId") << "AddressId"
                               << "C49";
}

void TestBinding::captionVariables()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Fixture f({numbered("a")}, {0});
    QString v;
    QVERIFY(f.binding.value(name, v));
    QCOMPARE(v, text);
    // A caption does not depend on the contact, nor on the data set's end.
    f.binding.next();
    // With one contact, one next() reaches the end, and the caption is unchanged.
    QVERIFY(f.binding.atEnd());
    QCOMPARE(f.value(name), text);
}

void TestBinding::otherNamesAreLeftAlone_data()
{
    QTest::addColumn<QString>("name");
    // Matching is exact and case-sensitive: "name", "NAME" and " Name" miss, as do "Address"
    // (while "Adress" answers), caption names without "Id", "BirthdayID" and the empty name.
    for (const char *name : {"name", "NAME", "Company", "CompanyMobile", "Telex", "CompanyEMail1", "CompanyEMail2",
                             "CompanyEMail3", "Locked", "Category", "Address", "BirthdayID", "PAGE#", "", " Name"})
        QTest::newRow(*name ? name : "empty") << QString::fromLatin1(name);
}

void TestBinding::otherNamesAreLeftAlone()
{
    QFETCH(QString, name);
    Fixture f({numbered("a")}, {0});
    QString v = QStringLiteral("untouched");
    // value() returns false and leaves v as it was.
    QVERIFY(!f.binding.value(name, v));
    QCOMPARE(v, QStringLiteral("untouched"));
}

void TestBinding::childrenEachEndWithCr()
{
    TEnreg r = contact("Ann");
    r.setChild(0, "Tom");
    r.setChild(1, "Lea");
    r.setChild(2, "Max");
    Fixture f({r}, {0});
    // Ten child slots, each followed by "\r" even when empty: three names and seven empty slots.
    QCOMPARE(f.value("Children"), QStringLiteral("Tom\rLea\rMax\r\r\r\r\r\r\r\r"));
    Fixture none({contact("Bob")}, {0});
    // With no children the answer is ten bare "\r".
    QCOMPARE(none.value("Children"), QString(10, QLatin1Char('\r')));
}

void TestBinding::walksTheListInOrder()
{
    // Record order {2, 0, 1} prints Max, Zoe, Ann.
    Fixture f({contact("Zoe"), contact("Ann"), contact("Max")}, {2, 0, 1});
    QStringList names;
    f.binding.first();
    while (!f.binding.atEnd()) {
        names << f.value("Name");
        f.binding.next();
    }
    QCOMPARE(names, QStringList({"Max", "Zoe", "Ann"}));
    // Three next() calls over three rows leave PrintPosition at 3, the point where atEnd() first
    // held.
    QCOMPARE(f.list.PrintPosition, 3);
    // next() at the end stays there.
    f.binding.next();
    QCOMPARE(f.list.PrintPosition, 3);
}

void TestBinding::pastTheEndAnswersTheLastContact()
{
    // Order {1, 0} makes record 0, Zoe Abel, the last row listed; past the end, values still come
    // from it.
    Fixture f({contact("Zoe", "Abel"), contact("Ann", "Roy")}, {1, 0});
    f.binding.next();
    f.binding.next();
    QVERIFY(f.binding.atEnd());
    QCOMPARE(f.value("Name"), QStringLiteral("Zoe"));
    QCOMPARE(f.value("Surname"), QStringLiteral("Abel"));
}

void TestBinding::firstStartsOver()
{
    Fixture f({contact("Zoe"), contact("Ann")}, {0, 1});
    f.binding.next();
    f.binding.next();
    QVERIFY(f.binding.atEnd());
    // first() goes back to the first row even after the end has been reached.
    f.binding.first();
    QVERIFY(!f.binding.atEnd());
    QCOMPARE(f.value("Name"), QStringLiteral("Zoe"));
}

void TestBinding::emptyListIsAtEnd()
{
    Fixture f({contact("Zoe")}, {});
    QVERIFY(f.binding.atEnd());
    // With no rows there is no current record, shown as -1.
    QCOMPARE(f.binding.currentRecord(), -1);
    // Answered, but with nothing: there is no contact to print.
    QCOMPARE(f.value("Name"), QString());
    // Captions still answer, because they do not depend on a contact.
    QCOMPARE(f.value("NameId"), QStringLiteral("C1"));
}

void TestBinding::builtInCaptions()
{
    std::vector<TEnreg> book{contact("Zoe")};
    OutputListState list;
    list.build(std::vector<ListedRow>{{0, false}}, false);
    // Built without captions or a birthday caption, the binding answers with its own English
    // texts.
    ReportBinding binding(book, list, BookCodec(CodePage::Utf8));
    QString v;
    QVERIFY(binding.value(u"BirthdayId", v));
    QCOMPARE(v, QStringLiteral("Birthday:"));
    QVERIFY(binding.value(u"ChildrenId", v));
    QCOMPARE(v, QStringLiteral("Children"));
    QVERIFY(binding.value(u"AddressId", v));
    QCOMPARE(v, QStringLiteral("Address"));
}

void TestBinding::decodesTheBookCodePage()
{
    std::vector<TEnreg> book{contact("\xC9mile")};
    OutputListState list;
    list.build(std::vector<ListedRow>{{0, false}}, false);
    // The record's bytes are decoded with the book's code page, Windows-1252 here, so the byte
    // 0xC9 comes back as É.
    ReportBinding binding(book, list, BookCodec(CodePage::Windows1252));
    QString v;
    QVERIFY(binding.value(u"Name", v));
    QCOMPARE(v, QStringLiteral("\u00C9mile"));
}

// Runs with a core application only, because no widget is created.
QTEST_GUILESS_MAIN(TestBinding)
#include "tst_binding.moc"
