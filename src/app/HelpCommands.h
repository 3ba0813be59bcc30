#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AppPaths;
class HelpViewer;
class QWidget;

// Help index, help at a context number, and the support page, in the help
// language that follows the interface language: French help for "French",
// English help for every other language.
class HelpCommands : public QObject
{
    Q_OBJECT
public:
    HelpCommands(const AppPaths &paths, QWidget *window, QObject *parent = nullptr);
    ~HelpCommands() override;

    void setHelpLanguage(const QString &language);
    QString helpLanguage() const { return m_helpLanguage; }
    QString helpFile() const;
    // Tells the user when the help file of the language is missing.
    bool checkHelpFile();
    // The help window, made on first use.
    HelpViewer *helpViewer();

    void TBHelpClick();
    void showHelpContext(int context);
    void TBSupportClick();

private:
    const AppPaths &m_paths;
    QWidget *m_window;
    QString m_helpLanguage = QStringLiteral("English");
    std::unique_ptr<HelpViewer> m_helpViewer;
};
