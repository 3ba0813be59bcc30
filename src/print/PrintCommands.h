#pragma once

#include "core/AppPaths.h"
#include "exchange/OutputList.h"
#include "print/ReportBinding.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class BookDocument;
class QPrinter;
class QWidget;
class TFPreview;
struct Settings;
struct Texts;

// The Preview command: puts the contact list in order, takes the contacts
// it lists (the ticked ones when check boxes are shown) into the output
// list and, when there is at least one, opens the print preview on them.
class PrintCommands : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        const BookDocument &doc;
        const Settings &settings;
        const Texts &texts; // captions of the language in use
        const AppPaths &paths;
        OutputListState &output;
        QWidget *window; // parent of the preview
        // The rows of the contact list in item order with their check states.
        std::function<std::vector<ListedRow>()> listedRows;
        // Puts the list in first-name-first order and sorts it.
        std::function<void()> putListInOrder;
        // The printer of Printer setup.
        std::function<QPrinter &()> printer;
    };
    explicit PrintCommands(Context context, QObject *parent = nullptr);
    ~PrintCommands() override;

    // The Preview command: prepares, then shows the preview modally.
    void TBPreviewClick();
    // Builds the output list and, when it holds a contact, opens the
    // preview without waiting for it to close (it runs the first
    // template); false, with nothing opened, when the list is empty.
    bool prepare();

    // The preview, made when first needed and kept for the life of the
    // window; null before the first preview.
    TFPreview *preview() const { return m_preview; }

private:
    void makeBinding();

    Context m;
    TFPreview *m_preview = nullptr;
    std::unique_ptr<ReportBinding> m_binding;
    QStringList m_captions; // of the language in use, for the designer
};
