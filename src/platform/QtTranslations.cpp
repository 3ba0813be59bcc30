/*
 * Installs Qt's own translators for a language named in English, keeping them in one process-wide
 * list so that each call first removes and frees the set of the call before. The name is matched
 * without regard to case against QLocale's language names, and each catalog is then looked up by
 * locale in Qt's translations folder.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace QtTranslations {

namespace {

// The toolkit's texts belong to the process, as its translators do.
std::vector<std::unique_ptr<QTranslator>> &installed()
{
    // A function-local static, so the list is made on first use and its translators stay alive
    // between calls.
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}

QLocale::Language languageNamed(const QString &name)
{
    // A linear search over every language QLocale knows; an unknown name falls through to
    // AnyLanguage, which use treats as no translation.
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l)
        if (QLocale::languageToString(QLocale::Language(l)).compare(name, Qt::CaseInsensitive) == 0)
            return QLocale::Language(l);
    return QLocale::AnyLanguage;
}

} // namespace

bool use(const QString &language)
{
    // Each translator is taken off the application before clear() deletes it, so Qt is never left
    // holding a deleted translator.
    for (const auto &t : installed())
        QCoreApplication::removeTranslator(t.get());
    installed().clear();
    const QLocale::Language l = languageNamed(language.trimmed());
    // The earlier translators are already gone here, so returning false leaves the toolkit's texts
    // in English.
    if (l == QLocale::AnyLanguage || l == QLocale::English || l == QLocale::C)
        return false;
    const QLocale locale(l);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char *catalog : {"qtbase", "qscintilla"}) {
        auto t = std::make_unique<QTranslator>();
        // A catalog that is not found is skipped and its translator freed when t goes out of
        // scope, so one missing catalog does not stop the other.
        if (t->load(locale, QLatin1String(catalog), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(t.get());
            installed().push_back(std::move(t));
            any = true;
        }
    }
    return any;
}

} // namespace QtTranslations
