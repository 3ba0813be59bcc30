#pragma once

#include <QString>

// The toolkit's own texts (the buttons of message boxes and file dialogs,
// the editor's context menu) in the language the user chose, from the
// translations the system's Qt packages install. A language is named as its
// language file is ("French"); a language without translations, or English,
// leaves the toolkit's texts in English.
namespace QtTranslations {

// Installs the toolkit's translations for `language`, replacing those of an
// earlier call. True when some were found.
bool use(const QString &language);

} // namespace QtTranslations
