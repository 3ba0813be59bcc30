/*
 * Checks foldForSearch, which turns text into a form for matching: lower case, accents and other
 * marks dropped, ligatures and special Latin letters spelled out in plain letters, and
 * compatibility forms replaced by their ordinary ones. The data-driven test runs one row per rule
 * through fold, and a second test checks that folding an already folded text changes nothing, so a
 * text can be folded more than once with the same result.
 */
#include "core/TextFold.h"

#include <QtTest>

class TestTextFold : public QObject
{
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void foldingTwiceChangesNothing();
};

void TestTextFold::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    const auto row = [](const char *name, const char16_t *text, const char16_t *folded) {
        QTest::newRow(name) << QString::fromUtf16(text) << QString::fromUtf16(folded);
    };
    row("empty", u"", u"");
    row("ASCII capitals", u"MULLER Jean-Paul 42", u"muller jean-paul 42");
    row("ASCII punctuation kept", u"O'Brien, J. (work)", u"o'brien, j. (work)");
    row("acute, diaeresis", u"Éloïse", u"eloise");
    row("umlaut in capitals", u"MÜLLER", u"muller");
    row("cedilla, circumflex, grave", u"Façade Hôtel Crème à", u"facade hotel creme a");
    row("tilde, ring", u"Señor Ångström", u"senor angstrom");
    row("oe ligature", u"cœur Œuvre", u"coeur oeuvre");
    row("ae ligature", u"Æsop cæsar", u"aesop caesar");
    row("sharp s", u"Straße STRASSE", u"strasse strasse");
    // Capital sharp s folds to two letters, just like the small one in the row above.
    row("capital sharp s", u"GROẞ", u"gross");
    row("o with stroke", u"Søren ØSTERGAARD", u"soren ostergaard");
    row("l with stroke", u"Łukasz Michał", u"lukasz michal");
    row("d with stroke and eth", u"Đorđe Guðrún", u"dorde gudrun");
    row("thorn", u"Þórunn þorp", u"thorunn thorp");
    row("dotless and dotted i", u"Işık İstanbul", u"isik istanbul");
    // The fi ligature, the fullwidth M and the superscript two all come out as plain letters and
    // digits.
    row("compatibility forms", u"ﬁle Ｍüller ²", u"file muller 2");
    row("combining marks typed apart", u"Jose\u0301 Zoe\u0308", u"jose zoe");
    // Greek and Cyrillic lose case and marks but keep their letters, and the Han characters pass
    // through unchanged.
    row("other scripts folded for case only", u"Ελένη ДМИТРИЙ 東京", u"ελενη дмитрии 東京");
    row("Vietnamese stacked marks", u"Nguyễn Thị Hồng", u"nguyen thi hong");
}

void TestTextFold::fold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldForSearch(text), folded);
}

void TestTextFold::foldingTwiceChangesNothing()
{
    // Ligatures, letters with strokes, Roman numerals and letterlike symbols are the forms most
    // likely to fold into something that could fold again.
    for (const QString &t : {QStringLiteral("Œdipe Straße"), QStringLiteral("ŁÓDŹ"), QStringLiteral("ﬀ Ⅻ ℌ")}) {
        const QString once = foldForSearch(t);
        QCOMPARE(foldForSearch(once), once);
    }
}

QTEST_GUILESS_MAIN(TestTextFold)
#include "tst_textfold.moc"
