#pragma once

#include <QObject>
#include <QString>

#include <functional>

class BookDocument;
class QWidget;
class TFPasteCopy;
struct Texts;

// The communication commands of the main window: copying an address to
// the clipboard and starting a letter with it.
class CommCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        BookDocument &doc;
        const Texts &texts;
        QWidget *window;
        std::function<int()> selectedRecord; // -1 for none
    };
    explicit CommCommands(Context context, QObject *parent = nullptr);

    TFPasteCopy *copyDialog();

    // Copy address: the dialog, then the chosen address on the clipboard
    // with the desktop's line ends. True when an address was copied.
    bool TBCopyClick();
    // Write: Copy, then a new empty text file in the user's documents
    // folder opened in the desktop's text editor, whatever was chosen.
    void TBWriteClick();
    // The file Write made last.
    QString lastDocument() const { return m_lastDocument; }

private:
    Context m;
    TFPasteCopy *m_copy = nullptr;
    QString m_lastDocument;
};
