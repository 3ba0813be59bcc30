#include "app/HelpCommands.h"

#include "core/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/Shell.h"
#include "settings/LanguageFiles.h"

#include <QFileInfo>

namespace {
// A fixed text, the same in every language.
const QString kNoHelpFile = QStringLiteral("Le fichier d'aide est introuvable !");
const QString kSupportPage = QStringLiteral("https://zandolin.example.org/support/");
const QString kSupportPageFrench = QStringLiteral("https://zandolin.example.org/fr/support/");
} // namespace

HelpCommands::HelpCommands(const AppPaths &paths, QWidget *window, QObject *parent)
    : QObject(parent), m_paths(paths), m_window(window)
{
}

HelpCommands::~HelpCommands() = default;

void HelpCommands::setHelpLanguage(const QString &language)
{
    m_helpLanguage = LanguageFiles::helpLanguage(language);
}

QString HelpCommands::helpFile() const
{
    return LanguageFiles::helpFile(m_paths, m_helpLanguage);
}

bool HelpCommands::checkHelpFile()
{
    // Our own help viewer is always there, so unlike a system help
    // component it needs no version check: only the file can be missing.
    if (QFileInfo(helpFile()).isFile())
        return true;
    Dialogs::error(m_window, kNoHelpFile);
    return false;
}

HelpViewer *HelpCommands::helpViewer()
{
    // The help window belongs to no window, as the system's help viewer would.
    if (!m_helpViewer)
        m_helpViewer = std::make_unique<HelpViewer>();
    return m_helpViewer.get();
}

void HelpCommands::TBHelpClick()
{
    helpViewer()->openIndex(helpFile());
}

void HelpCommands::showHelpContext(int context)
{
    helpViewer()->openContext(helpFile(), context);
}

void HelpCommands::TBSupportClick()
{
    Shell::openWeb(m_helpLanguage == QLatin1String("French") ? kSupportPageFrench : kSupportPage);
}
