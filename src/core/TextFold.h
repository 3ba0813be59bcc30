#pragma once

#include <QString>
#include <QStringView>

// A text as searches compare it: without regard to case or accents, so that
// "elo" is found in "Éloïse" and "MULLER" in "Müller".
//
// Case-folded, decomposed (NFKD: "ﬁ" becomes "fi", "²" becomes "2") with
// every combining mark dropped, and the letters that carry no mark to drop
// spelt as they are typed on a plain keyboard: "œ" as "oe", "æ" as "ae",
// "ß" as "ss", "ø" as "o", "ł" as "l", "đ" and "ð" as "d", "þ" as "th",
// dotless "ı" as "i". Anything else (digits, punctuation, other scripts)
// stays as it is, folded for case.
QString foldForSearch(QStringView text);
