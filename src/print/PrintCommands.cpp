/*
 * Gathers the listed contacts into the output list and builds a ReportBinding over them with the
 * captions of the language in use. It then opens a TFPreview, which is made once and kept. The
 * preview reaches the binding, the contact count and the captions through lambdas that read the
 * members each time they run, so every run sees what the latest prepare built.
 */
#include "print/PrintCommands.h"

#include "book/BookDocument.h"
#include "print/BindingSource.h"
#include "print/TFPreview.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "settings/Texts.h"

PrintCommands::PrintCommands(Context context, QObject *parent) : QObject(parent), m(std::move(context)) {}

PrintCommands::~PrintCommands() = default;

void PrintCommands::makeBinding()
{
    // The captions of the language in use; the built-in ones where it has none.
    QStringList captions = ReportBinding::builtInCaptions();
    // Captions are numbered from 1; each non-empty translated field text replaces the built-in
    // caption at index n-1.
    for (int n = 1; n <= captions.size(); ++n)
        if (const QString t = m.texts.field(n); !t.isEmpty())
            captions[n - 1] = t;
    QString birthday = m.texts.text("Main Window", "FZandolinBirthday");
    if (birthday.isEmpty())
        birthday = ReportBinding::builtInBirthdayLabel();
    m_captions = captions;
    // A new binding replaces the old one on every prepare; the dataSource lambda dereferences
    // m_binding only when it is called.
    m_binding = std::make_unique<ReportBinding>(m.doc.records(), m.output, m.doc.codec(), captions, birthday);
}

bool PrintCommands::prepare()
{
    if (m.putListInOrder)
        m.putListInOrder();
    m.output.build(m.listedRows ? m.listedRows() : std::vector<ListedRow>(), m.settings.CheckBoxes);
    // Nothing to print: no window, no message.
    if (m.output.OutputCount == 0)
        return false;
    makeBinding();
    if (!m_preview) {
        TFPreview::Context c;
        c.paths = m.paths;
        c.printer = m.printer;
        // Every run starts from the first contact.
        c.dataSource = [this] {
            m.output.PrintPosition = 0;
            return dataSourceOf(*m_binding);
        };
        c.contactCount = [this] { return m.output.OutputCount; };
        c.captions = [this] { return m_captions; };
        // The preview's parent is the main window, which holds it from then on; later prepares
        // only retitle it and show it again.
        m_preview = new TFPreview(std::move(c), m.window);
    }
    QString caption = m.texts.text("Preview", "PreviewFormCaption");
    if (caption.isEmpty())
        caption = LanguageKeys::defaultText("Preview", "PreviewFormCaption");
    m_preview->setWindowTitle(caption);
    // FormShow opens it without waiting; TBPreviewClick then runs exec for the modal case.
    m_preview->FormShow();
    return true;
}

void PrintCommands::TBPreviewClick()
{
    if (prepare())
        m_preview->exec();
}
