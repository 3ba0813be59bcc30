#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Texts as the quick search and the duplicate finder compare them: case
// folded, accents dropped (a letter decomposed, its combining marks left
// out), and the ligatures and letters that do not decompose spelt out
// ("œ" as "oe", "ß" as "ss", "ø" as "o", ...). "Éloïse" folds to "eloise",
// "Müller" and "MULLER" to "muller".
QString foldForSearch(QStringView text);

// The folded words of a search text, split at blanks; empty words dropped.
QStringList searchWords(QStringView text);
